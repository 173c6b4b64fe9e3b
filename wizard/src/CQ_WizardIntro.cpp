/*
 * Shows the wizard's first page, whose two boxes decide whether the definition is saved and
 * whether the export runs. Each click handler passes its box's state to the wizard and, if both
 * boxes are now clear, ticks the other one and runs that one's handler, so that one of the two
 * actions stays chosen.
 */
#include <wizard/CQ_WizardIntro.h>

#include <lxexport/ILxExport.h>
#include <mfc/ddx.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>
#include <wizard/WizardPages.h>

CQ_WizardIntro::CQ_WizardIntro(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_WIZARD_INTRO, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

CQ_WizardIntro::~CQ_WizardIntro() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_WizardIntro, CQ_Page)
ON_BN_CLICKED(IDC_INTRO_SAVE_DEFINITION, &CQ_WizardIntro::OnSaveDefinition)
ON_BN_CLICKED(IDC_INTRO_PROCESS, &CQ_WizardIntro::OnProcess)
END_MESSAGE_MAP()

BOOL CQ_WizardIntro::OnInitDialog() {
    CQ_Page::OnInitDialog();
    SetFont(CFont::FromHandle(sh_GetSystemFont()));
    m_pTitleFont = pco_CreateFont(24, sh_GetSystemFont());
    // The box shows whether the export runs: ticked where the processing option has the
    // process page on, so an export never runs that the page did not say it would.
    CheckDlgButton(IDC_INTRO_PROCESS,
                   m_pWizard->n_GetProcessing() == ec_PerformProcess ? BST_CHECKED : BST_UNCHECKED);
    // Setting a check from code sends no click, so neither handler runs here and the wizard's own
    // settings are left as they are.
    CheckDlgButton(IDC_INTRO_SAVE_DEFINITION, BST_CHECKED);
    return TRUE;
}

void CQ_WizardIntro::v_ApplyTitleFont() {
    v_SetControlFont(IDC_INTRO_TITLE, m_pTitleFont);
}

void CQ_WizardIntro::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_SetTextFromResource(IDC_INTRO_DESCRIPTION, IDS_INTRO_DESCRIPTION);
    v_ApplyTitleFont();
    m_pWizard->v_EnableButtons(TRUE, FALSE, TRUE);
    m_pWizard->v_VisibleButtons(TRUE, FALSE, TRUE);
    m_pWizard->v_SetFocus(CQ_BaseWizard::snc_NextButton);
}

UINT CQ_WizardIntro::vn_GetDialogID() {
    return IDD_WIZARD_INTRO;
}

CQ_UString CQ_WizardIntro::vco_GetHelpTopic() {
    return LXExportWizard_Welcome;
}

void CQ_WizardIntro::DoDataExchange(CDataExchange* pDX) {
    CQ_Page::DoDataExchange(pDX);
    // The module's own copy of the template has neither box.
    if (GetDlgItem(IDC_INTRO_SAVE_DEFINITION)) {
        DDX_Control(pDX, IDC_INTRO_SAVE_DEFINITION, m_btnSaveDefinition);
    }
    if (GetDlgItem(IDC_INTRO_PROCESS)) {
        DDX_Control(pDX, IDC_INTRO_PROCESS, m_btnProcess);
    }
}

// An indeterminate box (2) counts as neither ticked nor clear.
void CQ_WizardIntro::OnSaveDefinition() {
    m_pWizard->v_SetSaveDefinition(IsDlgButtonChecked(IDC_INTRO_SAVE_DEFINITION) == BST_CHECKED);
    if (b_BothClear()) {
        // Clearing the last ticked box ticks the other one. Its handler is called by hand because
        // CheckDlgButton sends no click; otherwise the wizard would keep the process page off
        // while the box shows it on.
        CheckDlgButton(IDC_INTRO_PROCESS, BST_CHECKED);
        OnProcess();
    }
}

// The mirror of OnSaveDefinition. The two can call each other only once, because the box is ticked
// before the call and b_BothClear is then false in the second handler.
void CQ_WizardIntro::OnProcess() {
    m_pWizard->v_EnablePage(ec_PageProcess, IsDlgButtonChecked(IDC_INTRO_PROCESS) == BST_CHECKED);
    if (b_BothClear()) {
        CheckDlgButton(IDC_INTRO_SAVE_DEFINITION, BST_CHECKED);
        OnSaveDefinition();
    }
}

bool CQ_WizardIntro::b_BothClear() const {
    return IsDlgButtonChecked(IDC_INTRO_SAVE_DEFINITION) == BST_UNCHECKED &&
           IsDlgButtonChecked(IDC_INTRO_PROCESS) == BST_UNCHECKED;
}

BOOL CQ_WizardIntro::vb_OnCancel() {
    // The kernel thread is waited for before the base class handles the cancel, so that it is not
    // still at work when the wizard goes on to close.
    m_pWizard->v_WaitForKernelThread();
    return CQ_Page::vb_OnCancel();
}
