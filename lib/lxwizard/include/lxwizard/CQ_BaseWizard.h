#pragma once
// A wizard: a modal dialog whose template has the buttons Next (100), Back (101), Cancel (103)
// and Help (106) and a page area (1000), and whose pages (CQ_PageBase) take turns in that area.
//
// Pages are added in order (their index is the order added) and may be switched off and on;
// Next and Back move over the enabled pages only. Each page's window is made the first time
// the page is shown. Once the dialog is up the first enabled page shows, so pages switched off
// right after OnInitDialog are skipped too. Next asks the page (vb_OnNext) and on the last
// enabled page ends the dialog with IDOK; Back asks vb_OnBack; Cancel, Escape and the window's
// close button ask vb_OnCancel and end it with IDCANCEL. Help shows the page's help topic.

#include <basis/CQ_UString.h>
#include <lxwizard/CQ_PageBase.h>
#include <mfc/dialog.h>

#include <memory>
#include <vector>

class CQ_BaseWizard : public CDialog {
public:
    // The controls of the wizard's template.
    static constexpr int snc_NextButton = 100;
    static constexpr int snc_BackButton = 101;
    static constexpr int snc_CancelButton = 103;
    static constexpr int snc_HelpButton = 106;
    static constexpr int snc_PageArea = 1000;
    // Page state the wizard gives a page once its window exists (0 before).
    static constexpr int snc_PageCreated = 1;

    CQ_BaseWizard(UINT nIDTemplate, CWnd* pParent);
    // Deletes the pages.
    ~CQ_BaseWizard() override;

    // Takes the page; its index is the number of pages added before it. Enabled.
    void v_AddPage(CQ_PageBase* pPage);
    // Includes the page in Next and Back (TRUE) or skips it; an index out of range does
    // nothing. The page shown stays shown until the user moves on.
    void v_EnablePage(int nIndex, BOOL bEnable);
    BOOL b_IsPageEnabled(int nIndex) const;
    int n_GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CQ_PageBase* p_GetPage(int nIndex) const;
    // Index of the page shown; -1 before the first one shows.
    int i_GetCurrentPage() const { return m_iCurrent; }

    // The window's caption.
    void v_SetTitle(const CQ_String& coTitle);
    void v_EnableButtons(BOOL bNext, BOOL bBack, BOOL bCancel);
    void v_VisibleButtons(BOOL bNext, BOOL bBack, BOOL bCancel);
    // The text of the Next button.
    void v_NextCaption(const CQ_String& coCaption);
    // Focus to the control nID of the wizard (100 is Next), or of the page shown.
    void v_SetFocus(int nID);
    // Ends the wizard with IDCANCEL without asking the page.
    void v_CloseWizard();
    // Shows the enabled page nIndex in place of the current one without asking the current
    // page, as when a step cannot go on and the user must mend a setting; a page switched off
    // or out of range does nothing.
    void v_GoToPage(int nIndex);

    BOOL OnInitDialog() override;

protected:
    // Help on the page shown, by its topic. The wizard library knows no help texts: it names
    // the topic in a message box; a wizard with help of its own overrides this.
    virtual void vv_ShowHelp(const CQ_UString& coTopic);

    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnHelp();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnShowFirstPage(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    // Posted by OnInitDialog, so that the first page shows once the derived class has set up.
    static constexpr UINT snc_ShowFirstPageMessage = WM_USER + 0x7F00;

    struct Page {
        std::unique_ptr<CQ_PageBase> pPage;
        bool bEnabled = true;
    };

    void v_ShowFirstPage();
    // The enabled page after (nStep 1) or before (-1) the current one; -1 when none.
    int i_FindEnabledPage(int nFrom, int nStep) const;
    void v_ShowPageAt(int nIndex);
    BOOL b_ButtonUsable(int nID) const;

    std::vector<Page> m_pages;
    int m_iCurrent = -1;
};
