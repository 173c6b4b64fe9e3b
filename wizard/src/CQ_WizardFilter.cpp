/*
 * Wizard page on which the user picks the type of export. Showing it limits the choice by the
 * output file's extension, since the complete and partial types are offered for XML only, and
 * selects a radio button. Leaving it with Next switches later pages on or off to suit and stores
 * the choice in the export data. The output file therefore has to be set before the page is shown.
 */
#include <wizard/CQ_WizardFilter.h>

#include <basis/CQ_WinFile.h>
#include <definition/CQ_ExportData.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>
#include <wizard/WizardPages.h>

CQ_WizardFilter::CQ_WizardFilter(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_EXPORT_TYPE, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

CQ_WizardFilter::~CQ_WizardFilter() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_WizardFilter, CQ_Page)
END_MESSAGE_MAP()

BOOL CQ_WizardFilter::OnInitDialog() {
    CQ_Page::OnInitDialog();
    SetFont(CFont::FromHandle(sh_GetSystemFont()));
    // vv_ShowPage hands this font to the title, so it has to exist before the page is first shown;
    // the destructor frees it.
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    return TRUE;
}

void CQ_WizardFilter::v_ApplyTitleFont() {
    v_SetControlFont(IDC_TYPE_TITLE, m_pTitleFont);
}

void CQ_WizardFilter::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_TYPE_DESCRIPTION, IDS_TYPE_DESCRIPTION);
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    m_pWizard->v_EnableButtons(TRUE, TRUE, TRUE);
    CQ_ExportData* pData = p_GetExportData();
    const bool bXml = sco_UpperExtension(pData->co_GetOutput()).vi_Compare(u"XML") == 0;
    v_EnableControl(IDC_TYPE_COMPLETE, bXml);
    v_EnableControl(IDC_TYPE_PARTIAL, bXml);
    CQ_UString coDefinition;
    CQ_UString coName;
    CQ_UString coDescription;
    m_pWizard->v_GetDefinition(coDefinition, coName, coDescription);
    // Without a definition the stored choice is not read: XML starts at complete, other files at
    // custom.
    int nType = bXml ? IDC_TYPE_COMPLETE : IDC_TYPE_CUSTOM;
    if (!coDefinition.b_IsEmpty()) {
        // A definition handed in keeps its type, but not a type its file cannot take.
        nType = static_cast<int>(pData->i_GetCheckedButton());
        if (!bXml && (nType == IDC_TYPE_COMPLETE || nType == IDC_TYPE_PARTIAL)) {
            nType = IDC_TYPE_CUSTOM;
        }
    }
    // The call clears the buttons whose ids lie between the two limits and then sets one, so the
    // type ids have to stay consecutive.
    CheckRadioButton(IDC_TYPE_COMPLETE, IDC_TYPE_CUSTOM_MARKUP, nType);
}

UINT CQ_WizardFilter::vn_GetDialogID() {
    return IDD_EXPORT_TYPE;
}

CQ_UString CQ_WizardFilter::vco_GetHelpTopic() {
    return LXExportWizard_TypeofExport;
}

// For out.xml the extension is .xml, the part from index 1 is xml, and the result is XML.
CQ_UString CQ_WizardFilter::sco_UpperExtension(const CQ_String& coFile) {
    const CQ_WinFile oFile(coFile, snc_FileFlags);
    // The extension comes with its dot.
    CQ_UString coExtension(oFile.pcco_GetExtension());
    coExtension = coExtension.co_Mid(1);
    coExtension.vv_ToUpper();
    return coExtension;
}

BOOL CQ_WizardFilter::vb_OnNext() {
    const int nType = GetCheckedRadioButton(IDC_TYPE_COMPLETE, IDC_TYPE_CUSTOM_MARKUP);
    CQ_ExportData* pData = p_GetExportData();
    switch (nType) {
        case IDC_TYPE_COMPLETE:
        case IDC_TYPE_PARTIAL:
            m_pWizard->v_EnablePage(ec_PageFieldSelection, nType == IDC_TYPE_PARTIAL);
            m_pWizard->v_EnablePage(ec_PageCustomOptions, FALSE);
            m_pWizard->v_EnablePage(ec_PageAdvancedOptions, FALSE);
            m_pWizard->v_EnablePage(ec_PageHeaderFooter, FALSE);
            break;
        case IDC_TYPE_CUSTOM:
        case IDC_TYPE_CUSTOM_MARKUP:
            m_pWizard->v_EnablePage(ec_PageFieldSelection, TRUE);
            m_pWizard->v_EnablePage(ec_PageCustomOptions, TRUE);
            m_pWizard->v_EnablePage(ec_PageHeaderFooter, TRUE);
            // This only switches the page on; for sorting by entry number it is the output page
            // that switches it off.
            if (b_SortedByIndex(*pData) == 1) {
                m_pWizard->v_EnablePage(ec_PageAdvancedOptions, TRUE);
            }
            break;
        default:
            break;
    }
    // The control id itself is stored and vv_ShowPage uses it as an id again, so renumbering these
    // resources changes what stored data means.
    pData->v_SetCheckedButton(nType);
    return TRUE;
}
