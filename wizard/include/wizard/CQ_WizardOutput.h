#pragma once
// The export settings page: the export and log files, the sort order (entry numbers or one
// index) and the filter. Next stores the files and switches the advanced options page by the
// sort order. The index and filter lists and the checks of the file names on Next are the
// page's next steps.

#include <wizard/CQ_Page.h>

class CQ_WizardOutput : public CQ_Page {
public:
    CQ_WizardOutput(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard);
    ~CQ_WizardOutput() override;

    BOOL OnInitDialog() override;
    void vv_ShowPage(int nCmdShow) override;
    UINT vn_GetDialogID() override;
    CQ_UString vco_GetHelpTopic() override;
    BOOL vb_OnNext() override;
    BOOL vb_OnCancel() override;
    void vv_SetPageState(int nState) override { m_iPageState = nState; }
    int vi_GetPageState() override { return m_iPageState; }

protected:
    afx_msg void OnChangeFileName();
    afx_msg void OnSortOption();
    DECLARE_MESSAGE_MAP()

private:
    void v_ApplyTitleFont();
    // The export file's name as Next read it.
    CQ_UString m_strOutput;

    const CFont* m_pTitleFont = nullptr;
    int m_iPageState = 0;
};
