/*
 * Runs a wizard around one piece of state, m_iCurrent, which is -1 until a first page shows.
 * OnShowWindow and the message posted by OnInitDialog both lead to v_ShowFirstPage, and every
 * later change of page goes through v_ShowPageAt, which also makes the page's window when needed.
 * The button handlers first ask the current page through its slots, then move or end the dialog.
 * When the wizard stays up after that, the page then current gets vv_OnKickIdle.
 */
#include <lxwizard/CQ_BaseWizard.h>

#include <mfc/messagebox.h>

CQ_BaseWizard::CQ_BaseWizard(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CQ_BaseWizard::~CQ_BaseWizard() = default;

BEGIN_MESSAGE_MAP(CQ_BaseWizard, CDialog)
ON_BN_CLICKED(CQ_BaseWizard::snc_NextButton, &CQ_BaseWizard::OnNext)
ON_BN_CLICKED(CQ_BaseWizard::snc_BackButton, &CQ_BaseWizard::OnBack)
ON_BN_CLICKED(CQ_BaseWizard::snc_CancelButton, &CQ_BaseWizard::OnCancelButton)
ON_BN_CLICKED(CQ_BaseWizard::snc_HelpButton, &CQ_BaseWizard::OnHelp)
ON_WM_SHOWWINDOW()
ON_MESSAGE(CQ_BaseWizard::snc_ShowFirstPageMessage, &CQ_BaseWizard::OnShowFirstPage)
END_MESSAGE_MAP()

void CQ_BaseWizard::v_AddPage(CQ_PageBase* pPage) {
    // From here the wizard owns the page, so the caller must not delete it; it goes when m_pages
    // does.
    m_pages.push_back(Page{std::unique_ptr<CQ_PageBase>(pPage), true});
}

void CQ_BaseWizard::v_EnablePage(int nIndex, BOOL bEnable) {
    if (nIndex >= 0 && nIndex < n_GetPageCount()) {
        m_pages[static_cast<std::size_t>(nIndex)].bEnabled = bEnable != FALSE;
    }
}

BOOL CQ_BaseWizard::b_IsPageEnabled(int nIndex) const {
    return nIndex >= 0 && nIndex < n_GetPageCount() &&
           m_pages[static_cast<std::size_t>(nIndex)].bEnabled;
}

CQ_PageBase* CQ_BaseWizard::p_GetPage(int nIndex) const {
    if (nIndex < 0 || nIndex >= n_GetPageCount()) {
        return nullptr;
    }
    return m_pages[static_cast<std::size_t>(nIndex)].pPage.get();
}

void CQ_BaseWizard::v_SetTitle(const CQ_String& coTitle) {
    SetWindowText(coTitle.qcuz_Get());
}

void CQ_BaseWizard::v_EnableButtons(BOOL bNext, BOOL bBack, BOOL bCancel) {
    const std::pair<int, BOOL> buttons[] = {
        {snc_NextButton, bNext}, {snc_BackButton, bBack}, {snc_CancelButton, bCancel}};
    // A button that the template lacks is skipped. The state set here also decides whether OnNext,
    // OnBack and OnCancelButton act, through b_ButtonUsable.
    for (const auto& [nID, bEnable] : buttons) {
        if (CWnd* pButton = GetDlgItem(nID)) {
            pButton->EnableWindow(bEnable);
        }
    }
}

void CQ_BaseWizard::v_VisibleButtons(BOOL bNext, BOOL bBack, BOOL bCancel) {
    const std::pair<int, BOOL> buttons[] = {
        {snc_NextButton, bNext}, {snc_BackButton, bBack}, {snc_CancelButton, bCancel}};
    for (const auto& [nID, bVisible] : buttons) {
        if (CWnd* pButton = GetDlgItem(nID)) {
            pButton->ShowWindow(bVisible ? SW_SHOW : SW_HIDE);
        }
    }
}

void CQ_BaseWizard::v_NextCaption(const CQ_String& coCaption) {
    SetDlgItemText(snc_NextButton, coCaption.qcuz_Get());
}

void CQ_BaseWizard::v_SetFocus(int nID) {
    CWnd* pControl = GetDlgItem(nID);
    // The wizard's own controls win when a page uses the same ID; the page is searched only once
    // one is shown.
    if (!pControl && m_iCurrent >= 0) {
        pControl = p_GetPage(m_iCurrent)->GetDlgItem(nID);
    }
    if (pControl) {
        pControl->SetFocus();
    }
}

void CQ_BaseWizard::v_CloseWizard() {
    EndDialog(IDCANCEL);
}

BOOL CQ_BaseWizard::OnInitDialog() {
    CDialog::OnInitDialog();
    // The derived wizard may still switch pages off after this returns; the first page shows
    // when the window does, or when this message comes, whichever is first.
    PostMessage(snc_ShowFirstPageMessage);
    return TRUE;
}

void CQ_BaseWizard::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow) {
        v_ShowFirstPage();
    }
}

LRESULT CQ_BaseWizard::OnShowFirstPage(WPARAM, LPARAM) {
    v_ShowFirstPage();
    return 0;
}

void CQ_BaseWizard::v_ShowFirstPage() {
    // Two triggers reach this point, so the second must find m_iCurrent set and do nothing. With
    // no page enabled it stays -1, and Next, Back and Help do nothing.
    if (m_iCurrent < 0) {
        const int nFirst = i_FindEnabledPage(-1, 1);
        if (nFirst >= 0) {
            v_ShowPageAt(nFirst);
        }
    }
}

int CQ_BaseWizard::i_FindEnabledPage(int nFrom, int nStep) const {
    // Starts one step away from nFrom, so nFrom itself is never tested. With pages 0 to 2 and page
    // 1 switched off, nFrom 0 and nStep 1 try 1, then return 2; nFrom -1 starts at page 0.
    for (int i = nFrom + nStep; i >= 0 && i < n_GetPageCount(); i += nStep) {
        if (m_pages[static_cast<std::size_t>(i)].bEnabled) {
            return i;
        }
    }
    return -1;
}

void CQ_BaseWizard::v_ShowPageAt(int nIndex) {
    if (m_iCurrent >= 0) {
        p_GetPage(m_iCurrent)->vv_ShowPage(SW_HIDE);
    }
    CQ_PageBase* pPage = p_GetPage(nIndex);
    if (!pPage->GetSafeHwnd()) {
        pPage->Create(pPage->vn_GetDialogID(), this);
        if (CWnd* pArea = GetDlgItem(snc_PageArea)) {
            RECT area;
            pArea->GetWindowRect(&area);
            // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its
            // parent's client coordinates.
            ScreenToClient(&area);
            pPage->MoveWindow(&area);
        }
        pPage->vv_SetPageState(snc_PageCreated);
    }
    // Set before the page is shown, so that a page calling i_GetCurrentPage or v_SetFocus from
    // vv_ShowPage already finds itself current.
    m_iCurrent = nIndex;
    pPage->vv_ShowPage(SW_SHOW);
}

void CQ_BaseWizard::v_GoToPage(int nIndex) {
    if (nIndex < 0 || nIndex >= n_GetPageCount() || !b_IsPageEnabled(nIndex)) {
        return;
    }
    v_ShowPageAt(nIndex);
    p_GetPage(m_iCurrent)->vv_OnKickIdle();
}

BOOL CQ_BaseWizard::b_ButtonUsable(int nID) const {
    const CWnd* pButton = GetDlgItem(nID);
    // IsWindowVisible is also false while the wizard itself is hidden.
    return pButton && pButton->IsWindowEnabled() && pButton->IsWindowVisible();
}

void CQ_BaseWizard::OnNext() {
    // Enter presses Next also when it is disabled or hidden: then it does nothing.
    if (m_iCurrent < 0 || !b_ButtonUsable(snc_NextButton)) {
        return;
    }
    CQ_PageBase* pPage = p_GetPage(m_iCurrent);
    if (pPage->vb_OnNext()) {
        // Reads m_iCurrent again, since the page may have called v_GoToPage or switched pages
        // within vb_OnNext; the search starts from the page current now.
        const int nNext = i_FindEnabledPage(m_iCurrent, 1);
        if (nNext < 0) {
            EndDialog(IDOK);
            return;
        }
        v_ShowPageAt(nNext);
    }
    p_GetPage(m_iCurrent)->vv_OnKickIdle();
}

void CQ_BaseWizard::OnBack() {
    if (m_iCurrent < 0 || !b_ButtonUsable(snc_BackButton)) {
        return;
    }
    // The target is chosen before the page is asked, so pages switched in vb_OnBack do not change
    // it. On the first enabled page vb_OnBack is still called, but nothing moves.
    const int nBack = i_FindEnabledPage(m_iCurrent, -1);
    if (p_GetPage(m_iCurrent)->vb_OnBack() && nBack >= 0) {
        v_ShowPageAt(nBack);
    }
    p_GetPage(m_iCurrent)->vv_OnKickIdle();
}

void CQ_BaseWizard::OnOK() {
    // IDOK comes from Enter when no button is the default one: it means Next, never "done".
    OnNext();
}

void CQ_BaseWizard::OnCancel() {
    // Before a first page shows there is nobody to ask, and the wizard simply ends.
    if (m_iCurrent >= 0 && !p_GetPage(m_iCurrent)->vb_OnCancel()) {
        p_GetPage(m_iCurrent)->vv_OnKickIdle();
        return;
    }
    EndDialog(IDCANCEL);
}

void CQ_BaseWizard::OnCancelButton() {
    // The button's state counts only for this path; Escape reaches OnCancel directly.
    if (b_ButtonUsable(snc_CancelButton)) {
        OnCancel();
    }
}

void CQ_BaseWizard::OnHelp() {
    if (m_iCurrent >= 0) {
        vv_ShowHelp(p_GetPage(m_iCurrent)->vco_GetHelpTopic());
    }
}

void CQ_BaseWizard::vv_ShowHelp(const CQ_UString& coTopic) {
    AfxMessageBox((u"Help topic: " + coTopic).qcuz_Get(), MB_OK | MB_ICONINFORMATION);
}
