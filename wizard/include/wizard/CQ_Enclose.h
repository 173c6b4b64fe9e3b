#pragma once
// The header and footer page: the texts written before the first and after the last entry of
// a custom export. Loading them from files and storing them on Next are the page's next steps.

#include <wizard/CQ_Page.h>

class CQ_Enclose : public CQ_Page {
public:
    CQ_Enclose(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_Enclose() override;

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
