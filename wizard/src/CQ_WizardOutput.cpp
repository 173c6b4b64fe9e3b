#include <wizard/CQ_WizardOutput.h>

#include <definition/CQ_ExportData.h>
#include <lxexport/ILxExport.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>
#include <wizard/WizardPages.h>

CQ_WizardOutput::CQ_WizardOutput(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_EXPORT_SETTINGS, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
    v_SetTreeHandler(new CQ_TreeHandler());
}

CQ_WizardOutput::~CQ_WizardOutput() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_WizardOutput, CQ_Page)
ON_EN_CHANGE(IDC_OUTPUT_FILE, &CQ_WizardOutput::OnChangeFileName)
ON_EN_CHANGE(IDC_OUTPUT_LOG_FILE, &CQ_WizardOutput::OnChangeFileName)
ON_BN_CLICKED(IDC_OUTPUT_SORT_BY_ENTRY_NUMBER, &CQ_WizardOutput::OnSortOption)
ON_BN_CLICKED(IDC_OUTPUT_SORT_BY_INDEX, &CQ_WizardOutput::OnSortOption)
END_MESSAGE_MAP()

BOOL CQ_WizardOutput::OnInitDialog() {
    CQ_Page::OnInitDialog();
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    CheckDlgButton(IDC_OUTPUT_APPLY_FILTER, BST_UNCHECKED);
    v_EnableControl(IDC_OUTPUT_FILTER_LIST, FALSE);
    CheckDlgButton(IDC_OUTPUT_SORT_BY_ENTRY_NUMBER, BST_CHECKED);
    CheckDlgButton(IDC_OUTPUT_SORT_BY_INDEX, BST_UNCHECKED);
    v_EnableControl(IDC_OUTPUT_INDEX_LIST, FALSE);
    return TRUE;
}

void CQ_WizardOutput::v_ApplyTitleFont() {
    v_SetControlFont(IDC_OUTPUT_TITLE, m_pTitleFont);
}

void CQ_WizardOutput::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_OUTPUT_DESCRIPTION, IDS_OUTPUT_DESCRIPTION);
    v_SetTextFromResource(IDC_OUTPUT_EXPLANATION, IDS_OUTPUT_EXPLANATION);
    OnChangeFileName();
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    SetDlgItemText(IDC_OUTPUT_FILE, u"");
    SetDlgItemText(IDC_OUTPUT_LOG_FILE, u"");
    if (const CQ_ExportData* pData = p_GetExportData()) {
        SetDlgItemText(IDC_OUTPUT_FILE, pData->co_GetOutput().qcuz_Get());
        SetDlgItemText(IDC_OUTPUT_LOG_FILE, pData->co_GetLog().qcuz_Get());
        const BOOL bByIndex = b_SortedByIndex(*pData);
        CheckDlgButton(IDC_OUTPUT_SORT_BY_ENTRY_NUMBER, bByIndex ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(IDC_OUTPUT_SORT_BY_INDEX, bByIndex ? BST_CHECKED : BST_UNCHECKED);
        OnSortOption();
    }
    GetDlgItem(IDC_OUTPUT_FILE)->SetFocus();
}

UINT CQ_WizardOutput::vn_GetDialogID() {
    return IDD_EXPORT_SETTINGS;
}

CQ_UString CQ_WizardOutput::vco_GetHelpTopic() {
    return LXExportWizard_ExportSettings;
}

void CQ_WizardOutput::OnChangeFileName() {
    const BOOL bBothNamed =
        b_ControlHasText(IDC_OUTPUT_FILE) && b_ControlHasText(IDC_OUTPUT_LOG_FILE);
    m_pWizard->v_EnableButtons(bBothNamed, m_pWizard->n_GetProcessing() != ec_OnlyPerformProcess,
                               TRUE);
}

void CQ_WizardOutput::OnSortOption() {
    v_EnableControl(IDC_OUTPUT_INDEX_LIST,
                    IsDlgButtonChecked(IDC_OUTPUT_SORT_BY_ENTRY_NUMBER) != BST_CHECKED);
}

BOOL CQ_WizardOutput::vb_OnNext() {
    std::u16string output;
    std::u16string log;
    GetDlgItemText(IDC_OUTPUT_FILE, output);
    GetDlgItemText(IDC_OUTPUT_LOG_FILE, log);
    m_strOutput = output.c_str();
    const CQ_UString coLog(log.c_str());
    CQ_ExportData* pData = p_GetExportData();
    const CQ_UString coNone;
    if (IsDlgButtonChecked(IDC_OUTPUT_SORT_BY_ENTRY_NUMBER) == BST_CHECKED) {
        m_pWizard->v_EnablePage(ec_PageAdvancedOptions, FALSE);
        pData->v_SetSortLang(FALSE, &coNone, &coNone);
    } else if (m_pWizard->n_GetProcessing() != ec_OnlyPerformProcess) {
        m_pWizard->v_EnablePage(ec_PageAdvancedOptions, TRUE);
    }
    pData->v_SetOutput(&m_strOutput);
    pData->v_SetLog(&coLog);
    m_pWizard->v_WaitForKernelThread();
    return TRUE;
}

BOOL CQ_WizardOutput::vb_OnCancel() {
    m_pWizard->v_WaitForKernelThread();
    return CQ_Page::vb_OnCancel();
}
