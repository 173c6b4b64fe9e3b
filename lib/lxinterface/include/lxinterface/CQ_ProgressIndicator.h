#pragma once
// The product's progress indicator: a bar that a dialog places where it wants it and that shows
// a percent, drawn in the two colours it is made with (the first for the bar, the second for
// the background) with the percent written over it.

#include <mfc/progress.h>
#include <mfc/types.h>

class CQ_ProgressIndicator {
public:
    // Control id the indicator's window takes in its parent.
    static constexpr UINT snc_ControlId = 0xC0DE;

    CQ_ProgressIndicator() = default;
    CQ_ProgressIndicator(const CQ_ProgressIndicator&) = delete;
    CQ_ProgressIndicator& operator=(const CQ_ProgressIndicator&) = delete;

    // Makes the indicator as a child of pParent at (x, y) with the size given, in the parent's
    // client coordinates, at 0 %. hInstance is the module the caller's resources come from.
    void v_Create(HINSTANCE hInstance, CWnd* pParent, int x, int y, int nWidth, int nHeight,
                  COLORREF crBar, COLORREF crBackground);
    // Shows the percent; values above 100 are kept and drawn as a full bar.
    void v_SetPercent(unsigned int nPercent);
    // The last percent set, 0 before the first.
    unsigned int n_GetPercent() const { return m_nPercent; }

    // The indicator's window (for pictures and tests); empty before v_Create.
    CWnd& ro_GetWindow() { return m_bar; }

private:
    CProgressCtrl m_bar;
    unsigned int m_nPercent = 0;
};
