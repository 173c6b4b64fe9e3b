#include <wizard/CQ_WizardProcess.h>

#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>

CQ_WizardProcess::CQ_WizardProcess(CQ_Kernel* pKernel, CQ_PageHandler* pPageHandler,
                                   CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_PROCESS, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
    v_SetKernel(pKernel);
    v_SetTreeHandler(new CQ_TreeHandler());
}

CQ_WizardProcess::~CQ_WizardProcess() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_WizardProcess, CQ_Page)
END_MESSAGE_MAP()

BOOL CQ_WizardProcess::OnInitDialog() {
    CQ_Page::OnInitDialog();
    m_pTitleFont = pco_CreateFont(18, sh_GetSystemFont());
    return TRUE;
}

void CQ_WizardProcess::v_ApplyTitleFont() {
    v_SetControlFont(IDC_PROCESS_TITLE, m_pTitleFont);
}

void CQ_WizardProcess::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    m_pWizard->v_EnableButtons(TRUE, FALSE, TRUE);
    m_pWizard->v_SetFocus(CQ_BaseWizard::snc_NextButton);
}

UINT CQ_WizardProcess::vn_GetDialogID() {
    return IDD_PROCESS;
}

CQ_UString CQ_WizardProcess::vco_GetHelpTopic() {
    return LXExportWizard_ProcesstheExport;
}
