#pragma once
// The custom export's general options page: the texts around each field of the custom format
// and the preview. The field tree, its texts, the stylesheet Next makes and the preview are the
// page's next steps. The page leaves the wizard's buttons as they are.

#include <wizard/CQ_Page.h>

class CQ_Special : public CQ_Page {
public:
    CQ_Special(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_Special() override;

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
