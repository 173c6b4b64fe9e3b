#pragma once
// Dialog data exchange: DoDataExchange binds controls to members and moves values between
// them; UpdateData(FALSE) fills the controls, UpdateData(TRUE) reads them back.

#include <mfc/window.h>

#include <string>

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control `nIDC` of the dialog; a missing control ends the exchange (Fail).
    HWND PrepareCtrl(int nIDC);
    // Stops the exchange: UpdateData answers FALSE.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Attaches `rControl` to control nIDC (once; later exchanges leave it as it is).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
