/*
 * Drives a progress bar control with the fixed range 0 to 100 and remembers the last percent apart
 * from what is drawn.
 */
#include <lxinterface/CQ_ProgressIndicator.h>
#include <mfc/styles.h>

#include <algorithm>

void CQ_ProgressIndicator::v_Create(HINSTANCE, CWnd* pParent, int x, int y, int nWidth, int nHeight,
                                    COLORREF crBar, COLORREF crBackground) {
    // A RECT holds edges, not sizes: x 10 with width 200 gives the right edge 210.
    const RECT area{x, y, x + nWidth, y + nHeight};
    if (!m_bar.Create(WS_CHILD | WS_VISIBLE, area, pParent, snc_ControlId)) {
        return;
    }
    m_bar.SetRange32(0, 100);
    m_bar.SetBarColor(crBar);
    m_bar.SetBkColor(crBackground);
    m_bar.SetShowPercent(TRUE);
    m_bar.SetPos(0);
}

// 150 is stored as 150 but drawn as 100; limiting it before the cast also keeps huge values from
// turning negative.
void CQ_ProgressIndicator::v_SetPercent(unsigned int nPercent) {
    m_nPercent = nPercent;
    if (m_bar.GetSafeHwnd()) {
        m_bar.SetPos(static_cast<int>(std::min(nPercent, 100u)));
    }
}
