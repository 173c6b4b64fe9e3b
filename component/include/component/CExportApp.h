#pragma once
// The module's application object. Loading the module builds the module object, the language
// switch and the application, then runs InitInstance; unloading runs ExitInstance and then
// destroys them in reverse order.

#include <mfc/winapp.h>
#include <uilanguage/CQ_UILanguageSwitch.h>

class CExportApp : public CWinApp {
public:
    CExportApp();

    // Installs the module's resources, binds the module object to its type library and starts
    // the UI-language switch on the module's folder ("LNG is missing!" once when it finds no
    // language module; the module then works with its own resources).
    BOOL InitInstance() override;
    int ExitInstance() override;
};

// The module's language switch: which resource module the wizard's dialogs and strings come from.
extern CQ_Atl7Switch g_languageSwitch;
extern CExportApp theApp;
