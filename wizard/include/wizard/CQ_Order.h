#pragma once
// The field selection page: the fields a partial or custom export writes, as a field tree.
// The tree and what Next and Back make of it are the page's next steps.

#include <wizard/CQ_Page.h>

class CQ_Order : public CQ_Page {
public:
    CQ_Order(CQ_PageHandler* pPageHandler, CQ_Kernel* pKernel, CQ_ExportWizard* pWizard);
    ~CQ_Order() override;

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
