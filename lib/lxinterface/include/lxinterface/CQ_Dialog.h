#pragma once
// Dialog helpers of the product's dialogs.

#include <mfc/window.h>

class CQ_Dialog {
public:
    // Gives the window and the controls in it the font; a control that was given a font of its
    // own (a page title) keeps it.
    static void sv_SetFont(CWnd* pWindow, HFONT hFont);
};
