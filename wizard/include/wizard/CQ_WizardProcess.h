#pragma once
// The process page: runs the export with the wizard's engine and shows its progress. Starting
// the run on the first show, the progress, the animation and the cancel question are the
// page's next steps; until then the page lets the user go on.

#include <wizard/CQ_Page.h>

class CQ_WizardProcess : public CQ_Page {
public:
    CQ_WizardProcess(CQ_Kernel* pKernel, CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardProcess() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
};
