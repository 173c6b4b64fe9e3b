#pragma once
// The definition name page: the name (required) and the description (optional) of the export
// definition, kept while the user types and handed to the wizard on Next.

#include <wizard/CQ_Page.h>

class CQ_FirstPage : public CQ_Page {
public:
    CQ_FirstPage(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_FirstPage() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    BOOL vb_OnCancel() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

protected:
    afx_msg void OnChangeName();
    afx_msg void OnChangeDescription();
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    static constexpr UINT snc_NameLimit = 50;
    static constexpr UINT snc_DescriptionLimit = 1024;
    void v_LoadTexts();

    // The name as last read from the edit, without white space at either end.
    CQ_UString m_coName;
    CQ_UString m_coDescription;
    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
};
