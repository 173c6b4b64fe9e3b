#pragma once
// The custom export's advanced options page: initial letters, synonyms, homonyms and
// cross-references of dictionary typesetting. Its controls, their rules and what Back and Next
// store are the page's next steps. The page leaves the wizard's buttons as they are.

#include <wizard/CQ_Page.h>

class CQ_WizardSyntax : public CQ_Page {
public:
    CQ_WizardSyntax(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardSyntax() override;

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
