#include <mfc/combobox.h>
#include <mfc/ddx.h>
#include <mfc/styles.h>

#include <string>

#include "controls.h"
#include "window_impl.h"

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND__* control = m_pDlgWnd && m_pDlgWnd->m_hWnd ? m_pDlgWnd->m_hWnd->FindChild(nIDC) : nullptr;
    if (!control) {
        // Callers use the result without a null check, so they rely on Fail() leaving by an
        // exception.
        Fail();
    }
    return control;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Exchange runs repeatedly over a dialog's life; a control bound to a live window stays as it
    // is.
    if (rControl.m_hWnd && rControl.m_hWnd->IsAlive()) {
        return;
    }
    pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd)) {
        pDX->Fail();
    }
}
