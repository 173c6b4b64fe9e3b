#include <wizard/CQ_Enclose.h>

#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>

CQ_Enclose::CQ_Enclose(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_HEADER_FOOTER, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

CQ_Enclose::~CQ_Enclose() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_Enclose, CQ_Page)
END_MESSAGE_MAP()

BOOL CQ_Enclose::OnInitDialog() {
    CQ_Page::OnInitDialog();
    m_pTitleFont = pco_CreateFont(18, sh_GetSystemFont());
    return TRUE;
}

void CQ_Enclose::v_ApplyTitleFont() {
    v_SetControlFont(IDC_ENCLOSE_TITLE, m_pTitleFont);
}

void CQ_Enclose::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_ENCLOSE_DESCRIPTION, IDS_HEADER_FOOTER_DESCRIPTION);
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    m_pWizard->v_EnableButtons(TRUE, TRUE, TRUE);
    GetDlgItem(IDC_ENCLOSE_HEADER)->SetFocus();
}

UINT CQ_Enclose::vn_GetDialogID() {
    return IDD_HEADER_FOOTER;
}

CQ_UString CQ_Enclose::vco_GetHelpTopic() {
    return LXExportWizard_HeaderandFooter;
}
