#include <lxinterface/CQ_Dialog.h>
#include <mfc/font.h>

void CQ_Dialog::sv_SetFont(CWnd* pWindow, HFONT hFont) {
    // The window layer hands a window's font on to the controls in it.
    if (pWindow && hFont) {
        pWindow->SetFont(CFont::FromHandle(hFont), TRUE);
    }
}
