#pragma once
// The last page. While it shows, Next reads "&Finish"; pressing it writes the definition data
// as XML into the wizard, which then ends with IDOK. Back gives Next its usual caption again.

#include <wizard/CQ_Page.h>

class CQ_WizardFinish : public CQ_Page {
public:
    CQ_WizardFinish(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardFinish() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    BOOL vb_OnBack() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    void v_TellRunProblems();
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
};
