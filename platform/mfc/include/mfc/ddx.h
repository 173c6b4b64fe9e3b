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
void DDX_Text(CDataExchange* pDX, int nIDC, std::u16string& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A check box's state (0, 1 or 2).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button in the group that starts at nIDC; -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The selected index of a combo box; -1 for none.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
