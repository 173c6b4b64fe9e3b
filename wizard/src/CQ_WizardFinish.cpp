/*
 * Last wizard page: it waits for the export run, reports what the run left out and hands the
 * definition back to the wizard as XML. Next is the finishing button here, so its caption changes
 * when the page is shown and vb_OnBack puts it back.
 */
#include <wizard/CQ_WizardFinish.h>

#include <engine/CQ_Kernel.h>
#include <lxwizard/CQ_PageHandler.h>
#include <mfc/messagebox.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>

CQ_WizardFinish::CQ_WizardFinish(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_WIZARD_FINISH, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

CQ_WizardFinish::~CQ_WizardFinish() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_WizardFinish, CQ_Page)
END_MESSAGE_MAP()

BOOL CQ_WizardFinish::OnInitDialog() {
    CQ_Page::OnInitDialog();
    // Made before the page is first shown, since vv_ShowPage applies it; the destructor frees it.
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    return TRUE;
}

void CQ_WizardFinish::v_ApplyTitleFont() {
    v_SetControlFont(IDC_FINISH_TITLE, m_pTitleFont);
}

void CQ_WizardFinish::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_FINISH_DESCRIPTION, IDS_FINISH_DESCRIPTION);
    m_pWizard->v_NextCaption(CQ_UString(lxmfc::LoadResourceString(IDS_CAPTION_FINISH).c_str()));
    m_pWizard->v_VisibleButtons(TRUE, TRUE, FALSE);
    m_pWizard->v_EnableButtons(TRUE, TRUE, TRUE);
    m_pWizard->v_SetFocus(CQ_BaseWizard::snc_NextButton);
}

UINT CQ_WizardFinish::vn_GetDialogID() {
    return IDD_WIZARD_FINISH;
}

CQ_UString CQ_WizardFinish::vco_GetHelpTopic() {
    return LXExportWizard_WizardComplete;
}

BOOL CQ_WizardFinish::vb_OnNext() {
    // The run's last worker may still be writing the trailer from the definition data.
    m_pWizard->v_WaitForExportRun();
    // The report comes after the wait because the run has to be over for its list of problems to
    // be complete.
    v_TellRunProblems();
    MSXML2::IXMLDOMDocumentPtr xoDocument = m_pPageHandler->xo_SaveData2XML();
    if (!xoDocument) {
        // This throws a _com_error, so the wizard's definition is left as it was and the page does
        // not finish.
        _com_issue_error(E_POINTER);
    }
    const _bstr_t bstrXml = xoDocument->Getxml();
    m_pWizard->v_SetDefinition(CQ_UString(static_cast<const char16_t*>(bstrXml)));
    return TRUE;
}

void CQ_WizardFinish::v_TellRunProblems() {
    // A run that an error ended was told on the process page; one that finished without some
    // of its entries, or without its log, is told here, before the wizard goes.
    const CQ_Kernel* pKernel = m_pWizard->p_GetKernel();
    if (pKernel == nullptr || !pKernel->rco_GetRunFailure().b_IsEmpty()) {
        return;
    }
    const CQ_UString coProblems = pKernel->co_GetRunProblems();
    if (!coProblems.b_IsEmpty()) {
        AfxMessageBox(coProblems.qcuz_Get(), MB_OK | MB_ICONEXCLAMATION);
    }
}

BOOL CQ_WizardFinish::vb_OnBack() {
    // Undoes the caption set in vv_ShowPage, which would otherwise stay on the button when the
    // page before is shown.
    m_pWizard->v_NextCaption(CQ_UString(lxmfc::LoadResourceString(IDS_CAPTION_NEXT).c_str()));
    return TRUE;
}
