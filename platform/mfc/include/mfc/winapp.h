#pragma once
// The application object of a module. A module built as a shared library runs InitInstance
// when it is loaded and ExitInstance when it is unloaded (its start-up code calls them).

#include <mfc/types.h>

class CWinApp {
public:
    explicit CWinApp(const char16_t* pszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    const char16_t* m_pszAppName;
};

// The module's application object; null before one is built.
CWinApp* AfxGetApp();
