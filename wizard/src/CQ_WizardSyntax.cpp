#include <wizard/CQ_WizardSyntax.h>

#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>

CQ_WizardSyntax::CQ_WizardSyntax(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_ADVANCED_OPTIONS, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

CQ_WizardSyntax::~CQ_WizardSyntax() {
    delete m_pTitleFont;
}

// This page's map goes straight to the dialog's own, past the page bases' maps.
BEGIN_MESSAGE_MAP(CQ_WizardSyntax, CDialog)
END_MESSAGE_MAP()

BOOL CQ_WizardSyntax::OnInitDialog() {
    CQ_Page::OnInitDialog();
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    return TRUE;
}

void CQ_WizardSyntax::v_ApplyTitleFont() {
    v_SetControlFont(IDC_SYNTAX_TITLE, m_pTitleFont);
}

void CQ_WizardSyntax::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_SYNTAX_DESCRIPTION, IDS_SYNTAX_DESCRIPTION);
    GetDlgItem(IDC_SYNTAX_SYNONYMS)->SetFocus();
}

UINT CQ_WizardSyntax::vn_GetDialogID() {
    return IDD_ADVANCED_OPTIONS;
}

CQ_UString CQ_WizardSyntax::vco_GetHelpTopic() {
    return LXExportWizard_CustomExportAdvancedOptions;
}
