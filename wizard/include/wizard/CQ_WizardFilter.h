#pragma once
// The type-of-export page: complete, partial or custom export (the radio buttons' ids are the
// export type codes 288 to 291). Complete and partial export are offered only for an XML export
// file. Next stores the type and switches the field selection, custom options, header and
// footer and advanced options pages by it.

#include <wizard/CQ_Page.h>

class CQ_WizardFilter : public CQ_Page {
public:
    CQ_WizardFilter(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardFilter() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    // The file name's extension without its dot, in capitals; empty without one.
    static CQ_UString sco_UpperExtension(const CQ_String& coFile);
    // The flags every file of the module is named with.
    static constexpr unsigned int snc_FileFlags = 0x4000;

    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
};
