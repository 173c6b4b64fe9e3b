/*
 * Asks for the definition's name and description. Both live in members that the change handlers
 * keep in step with the edits; they come from the wizard when the dialog is set up and go back to
 * it on Next. The first button flag follows the trimmed name, so it is off while the name is empty
 * or blank.
 */
#include <wizard/CQ_FirstPage.h>

#include <mfc/edit.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>

CQ_FirstPage::CQ_FirstPage(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_DEFINITION_NAME, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

CQ_FirstPage::~CQ_FirstPage() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_FirstPage, CQ_Page)
ON_EN_CHANGE(IDC_NAME_EDIT, &CQ_FirstPage::OnChangeName)
ON_EN_CHANGE(IDC_NAME_DESCRIPTION_EDIT, &CQ_FirstPage::OnChangeDescription)
END_MESSAGE_MAP()

BOOL CQ_FirstPage::OnInitDialog() {
    CQ_Page::OnInitDialog();
    SetFont(CFont::FromHandle(sh_GetSystemFont()));
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    // The limits apply to typing; an edit control does not cut a longer text that the program
    // sets.
    static_cast<CEdit*>(GetDlgItem(IDC_NAME_EDIT))->SetLimitText(snc_NameLimit);
    static_cast<CEdit*>(GetDlgItem(IDC_NAME_DESCRIPTION_EDIT))->SetLimitText(snc_DescriptionLimit);
    v_LoadTexts();
    return TRUE;
}

void CQ_FirstPage::v_ApplyTitleFont() {
    v_SetControlFont(IDC_NAME_TITLE, m_pTitleFont);
}

void CQ_FirstPage::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_NAME_DESCRIPTION, IDS_NAME_DESCRIPTION);
    m_pWizard->v_EnableButtons(!m_coName.b_IsEmpty(), TRUE, TRUE);
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    GetDlgItem(IDC_NAME_EDIT)->SetFocus();
}

UINT CQ_FirstPage::vn_GetDialogID() {
    return IDD_DEFINITION_NAME;
}

CQ_UString CQ_FirstPage::vco_GetHelpTopic() {
    return LXExportWizard_ExportDefinitionName;
}

void CQ_FirstPage::v_LoadTexts() {
    CQ_UString coDefinition;
    // The definition text is fetched because the call returns all three, and is not used here. The
    // description member is filled directly, so it is right even if setting its edit sends no
    // notification.
    m_pWizard->v_GetDefinition(coDefinition, m_coName, m_coDescription);
    // Setting the single-line edit's text notifies like typing: OnChangeName runs.
    SetDlgItemText(IDC_NAME_EDIT, m_coName.qcuz_Get());
    SetDlgItemText(IDC_NAME_DESCRIPTION_EDIT, m_coDescription.qcuz_Get());
}

void CQ_FirstPage::OnChangeName() {
    std::u16string text;
    GetDlgItemText(IDC_NAME_EDIT, text);
    m_coName = text.c_str();
    // The trim changes the member and not the edit: typing "  Terms " stores "Terms" while the
    // blanks stay visible. Writing back into the edit here would set off this handler again.
    m_coName.vv_Trim();
    m_pWizard->v_EnableButtons(!m_coName.b_IsEmpty(), TRUE, TRUE);
}

void CQ_FirstPage::OnChangeDescription() {
    std::u16string text;
    GetDlgItemText(IDC_NAME_DESCRIPTION_EDIT, text);
    // The description is kept as typed, blanks included, and may be empty.
    m_coDescription = text.c_str();
}

BOOL CQ_FirstPage::vb_OnNext() {
    m_pWizard->v_SetNameDescription(m_coName, m_coDescription);
    return TRUE;
}

BOOL CQ_FirstPage::vb_OnCancel() {
    // The wait comes before the base class handles the cancel, so the thread has been waited for
    // by the time the page gives way.
    m_pWizard->v_WaitForKernelThread();
    return CQ_Page::vb_OnCancel();
}
