#pragma once
// The progress bar ("msctls_progress32"): a bar over a background, each in its own colour;
// optionally with the position in percent written over it.

#include <mfc/window.h>

class CProgressCtrl : public CWnd {
public:
    // A new bar as child nID of pParentWnd at `rect` (the parent's client coordinates).
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange32(int nLower, int nUpper);
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    // Both answer the previous position.
    int SetPos(int nPos);
    COLORREF SetBarColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    // Writes "n %" over the bar.
    void SetShowPercent(BOOL bShow);
};
