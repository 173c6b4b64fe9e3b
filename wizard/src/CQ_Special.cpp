#include <wizard/CQ_Special.h>

#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>

CQ_Special::CQ_Special(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_CUSTOM_OPTIONS, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

CQ_Special::~CQ_Special() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_Special, CQ_Page)
END_MESSAGE_MAP()

BOOL CQ_Special::OnInitDialog() {
    CQ_Page::OnInitDialog();
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    return TRUE;
}

void CQ_Special::v_ApplyTitleFont() {
    v_SetControlFont(IDC_SPECIAL_TITLE, m_pTitleFont);
}

void CQ_Special::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_SPECIAL_DESCRIPTION, IDS_SPECIAL_DESCRIPTION);
}

UINT CQ_Special::vn_GetDialogID() {
    return IDD_CUSTOM_OPTIONS;
}

CQ_UString CQ_Special::vco_GetHelpTopic() {
    return LXExportWizard_CustomExportGeneralOptions;
}
