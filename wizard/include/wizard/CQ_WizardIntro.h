#pragma once
// The first page: greets the user and carries the two check boxes that steer the rest of the
// wizard: save the definition (326, the wizard's save flag) and run the export (327, the
// process page on or off). At least one of them stays ticked.

#include <mfc/button.h>
#include <wizard/CQ_Page.h>

class CQ_WizardIntro : public CQ_Page {
public:
    CQ_WizardIntro(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardIntro() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnCancel() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSaveDefinition();
    afx_msg void OnProcess();
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    bool b_BothClear() const;

    CButton m_btnSaveDefinition;
    CButton m_btnProcess;
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
};
