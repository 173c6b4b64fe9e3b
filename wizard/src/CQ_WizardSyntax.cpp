/*
 * Lets the user set the texts put around synonyms, cross-references, homonym numbers and initial
 * letters, and the options that go with them. Values pass between the controls and the wizard's
 * CQ_ExportData: v_WriteControls fills the page when it is shown with an existing definition, and
 * v_ReadControls stores the page on Back and on Next. Next also works the texts into the
 * definition's stylesheet through CQ_StylesheetTemplates and stores the changed XML. The clicks
 * handled here and the filling of the page end in v_UpdateEnabling, which derives the state of
 * dependent controls from the check boxes and the cross option.
 */
#include <wizard/CQ_WizardSyntax.h>

#include <definition/CQ_ExportData.h>
#include <mfc/combobox.h>
#include <mfc/ddx.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/CQ_StylesheetTemplates.h>
#include <wizard/HelpTopics.h>

#include <string>

namespace {

// A box in the third, indeterminate state counts as off.
BOOL b_Checked(const CButton& button) {
    return button.GetCheck() == BST_CHECKED;
}

// Just the value 1 ticks the box; another non-zero value, such as -1, clears it.
void v_SetChecked(CButton& button, BOOL bFlag) {
    button.SetCheck(bFlag == 1 ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

CQ_WizardSyntax::CQ_WizardSyntax(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_ADVANCED_OPTIONS, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
}

CQ_WizardSyntax::~CQ_WizardSyntax() {
    // The page owns this font: OnInitDialog makes it and v_ApplyTitleFont lends it to the title
    // control.
    delete m_pTitleFont;
}

// This page's map goes straight to the dialog's own, past the page bases' maps.
BEGIN_MESSAGE_MAP(CQ_WizardSyntax, CDialog)
ON_BN_CLICKED(IDC_SYNTAX_CROSS_REFERENCE, &CQ_WizardSyntax::OnCrossReference)
ON_BN_CLICKED(IDC_SYNTAX_ENTRY_NUMBERS, &CQ_WizardSyntax::OnEntryNumbers)
ON_BN_CLICKED(IDC_SYNTAX_INITIAL, &CQ_WizardSyntax::OnInitialLetters)
ON_BN_CLICKED(IDC_SYNTAX_HOMONYMS, &CQ_WizardSyntax::OnHomonyms)
ON_BN_CLICKED(IDC_SYNTAX_SYNONYMS, &CQ_WizardSyntax::OnSynonyms)
ON_BN_CLICKED(IDC_SYNTAX_ADD_XREF_INDEX, &CQ_WizardSyntax::OnAddIndex)
ON_CBN_SELCHANGE(IDC_SYNTAX_CROSS_OPTION, &CQ_WizardSyntax::OnSelChangeCrossOption)
END_MESSAGE_MAP()

void CQ_WizardSyntax::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SYNTAX_CROSS_REFERENCE, m_btnCrossReference);
    DDX_Control(pDX, IDC_SYNTAX_SYNONYMS, m_btnSynonyms);
    DDX_Control(pDX, IDC_SYNTAX_HOMONYMS, m_btnHomonyms);
    DDX_Control(pDX, IDC_SYNTAX_INITIAL, m_btnInitialLetters);
    DDX_Control(pDX, IDC_SYNTAX_ENTRY_NUMBERS, m_btnEntryNumbers);
    DDX_Control(pDX, IDC_SYNTAX_ADD_XREF_INDEX, m_btnAddIndex);
}

// The defaults of a new definition: cross-references enclosed and written with a link,
// everything else off.
BOOL CQ_WizardSyntax::OnInitDialog() {
    // The base call comes first because the SetCheck calls below need the button members bound to
    // their controls by DoDataExchange.
    CQ_Page::OnInitDialog();
    SetFont(CFont::FromHandle(sh_GetSystemFont()));
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    m_btnHomonyms.SetCheck(BST_UNCHECKED);
    m_btnSynonyms.SetCheck(BST_UNCHECKED);
    m_btnEntryNumbers.SetCheck(BST_UNCHECKED);
    m_btnCrossReference.SetCheck(BST_CHECKED);
    m_btnInitialLetters.SetCheck(BST_UNCHECKED);
    m_btnAddIndex.SetCheck(BST_UNCHECKED);
    v_FillCrossOptionList();
    v_FillReExportList();
    // Must follow the filling of the lists and the check boxes, since it reads both.
    v_UpdateEnabling();
    return TRUE;
}

// The position in this list is the stored value: v_ReadControls saves GetCurSel and
// v_WriteControls selects it again. So 0 is the own text, 1 the link and 2 the target term, and
// reordering the strings would change the meaning of definitions already made.
void CQ_WizardSyntax::v_FillCrossOptionList() {
    auto* pList = static_cast<CComboBox*>(GetDlgItem(IDC_SYNTAX_CROSS_OPTION));
    for (UINT nString : {IDS_CROSS_OWN_TEXT, IDS_CROSS_LINK, IDS_CROSS_TARGET_TERM}) {
        pList->AddString(lxmfc::LoadResourceString(nString).c_str());
    }
    // SetCurSel sends no CBN_SELCHANGE, so OnSelChangeCrossOption does not run and the caller has
    // to update the enabling itself.
    pList->SetCurSel(1);
}

// Positions are stored here as well: 0 re-exports the whole entry, 1 and 2 write a cross-reference
// for the other terms or for the first term.
void CQ_WizardSyntax::v_FillReExportList() {
    auto* pList = static_cast<CComboBox*>(GetDlgItem(IDC_SYNTAX_REEXPORT_OPTION));
    for (UINT nString :
         {IDS_REEXPORT_WHOLE_ENTRY, IDS_REEXPORT_XREF_OTHER_TERMS, IDS_REEXPORT_XREF_FIRST_TERM}) {
        pList->AddString(lxmfc::LoadResourceString(nString).c_str());
    }
    pList->SetCurSel(0);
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
    // A definition the host handed in is shown as it now stands; a new one keeps what the
    // user chose on this page.
    CQ_UString coDefinition;
    CQ_UString coName;
    CQ_UString coDescription;
    // The call returns three texts together, but just the definition decides whether the controls
    // are refilled; name and description are not used here.
    m_pWizard->v_GetDefinition(coDefinition, coName, coDescription);
    if (!coDefinition.b_IsEmpty()) {
        v_WriteControls();
    }
    m_btnSynonyms.SetFocus();
}

UINT CQ_WizardSyntax::vn_GetDialogID() {
    return IDD_ADVANCED_OPTIONS;
}

CQ_UString CQ_WizardSyntax::vco_GetHelpTopic() {
    return LXExportWizard_CustomExportAdvancedOptions;
}

// This handler and the six after it recompute the whole page, not just their own group, so a new
// dependency needs a change in v_UpdateEnabling alone.
void CQ_WizardSyntax::OnCrossReference() {
    v_UpdateEnabling();
}
void CQ_WizardSyntax::OnEntryNumbers() {
    v_UpdateEnabling();
}
void CQ_WizardSyntax::OnInitialLetters() {
    v_UpdateEnabling();
}
void CQ_WizardSyntax::OnHomonyms() {
    v_UpdateEnabling();
}
void CQ_WizardSyntax::OnSynonyms() {
    v_UpdateEnabling();
}
void CQ_WizardSyntax::OnAddIndex() {
    v_UpdateEnabling();
}
void CQ_WizardSyntax::OnSelChangeCrossOption() {
    v_UpdateEnabling();
}

// Works from the present control states and remembers nothing, so it can be called at any time
// once the lists and buttons exist. It changes only whether controls are enabled; ticks and texts
// under a cleared switch stay, and v_ReadControls still stores them.
void CQ_WizardSyntax::v_UpdateEnabling() {
    const BOOL bSynonyms = b_Checked(m_btnSynonyms);
    v_EnableControl(IDC_SYNTAX_BEFORE_SYNONYMS, bSynonyms);
    v_EnableControl(IDC_SYNTAX_AFTER_SYNONYMS, bSynonyms);
    v_EnableControl(IDC_SYNTAX_REEXPORT_OPTION, bSynonyms);

    const BOOL bCrossReference = b_Checked(m_btnCrossReference);
    const auto* pCrossOption = static_cast<const CComboBox*>(GetDlgItem(IDC_SYNTAX_CROSS_OPTION));
    // With no selection GetCurSel gives -1, which does not count as the target term.
    const BOOL bTargetTerm =
        bCrossReference && pCrossOption->GetCurSel() == snc_CrossOptionTargetTerm;
    v_EnableControl(IDC_SYNTAX_BEFORE_CROSS_REFERENCE, bCrossReference);
    v_EnableControl(IDC_SYNTAX_AFTER_CROSS_REFERENCE, bCrossReference);
    v_EnableControl(IDC_SYNTAX_CROSS_OPTION, bCrossReference);
    v_EnableControl(IDC_SYNTAX_ADD_XREF_INDEX, bTargetTerm);
    // Three conditions have to hold: cross-references ticked, target term selected and the index
    // box ticked. With the link selected, the text is disabled even if the index box still has its
    // tick.
    v_EnableControl(IDC_SYNTAX_AFTER_XREF_INDEX, bTargetTerm && b_Checked(m_btnAddIndex));

    const BOOL bHomonyms = b_Checked(m_btnHomonyms);
    // The number texts need both boxes. If entry numbers is ticked and homonyms is then cleared,
    // the numbers box keeps its tick but is disabled along with its two texts.
    const BOOL bNumbers = bHomonyms && b_Checked(m_btnEntryNumbers);
    v_EnableControl(IDC_SYNTAX_ENTRY_NUMBERS, bHomonyms);
    v_EnableControl(IDC_SYNTAX_BEFORE_HOMONYMS, bNumbers);
    v_EnableControl(IDC_SYNTAX_AFTER_HOMONYMS, bNumbers);

    const BOOL bInitial = b_Checked(m_btnInitialLetters);
    v_EnableControl(IDC_SYNTAX_BEFORE_INITIAL, bInitial);
    v_EnableControl(IDC_SYNTAX_AFTER_INITIAL, bInitial);
}

// Leaves the page as it is when there is no export data. The pairs of control and field here must
// match those in v_ReadControls, or a value would move to another field on a round trip.
void CQ_WizardSyntax::v_WriteControls() {
    const CQ_ExportData* pData = p_GetExportData();
    if (!pData) {
        return;
    }
    const auto vSetText = [this](int nID, const CQ_UString& coText) {
        SetDlgItemText(nID, coText.qcuz_Get());
    };
    // A stored -1 clears the selection, and v_ReadControls then stores -1 again.
    static_cast<CComboBox*>(GetDlgItem(IDC_SYNTAX_REEXPORT_OPTION))
        ->SetCurSel(static_cast<int>(pData->i_GetReExportOption()));
    static_cast<CComboBox*>(GetDlgItem(IDC_SYNTAX_CROSS_OPTION))
        ->SetCurSel(static_cast<int>(pData->i_GetCrossOption()));
    // The names cross over here: the Homonyms field belongs to the entry numbers box, while
    // EncloseHomonyms, further down, belongs to the homonyms box.
    v_SetChecked(m_btnEntryNumbers, pData->b_GetHomonyms());
    vSetText(IDC_SYNTAX_BEFORE_HOMONYMS, pData->co_GetBeforeHomonyms());
    vSetText(IDC_SYNTAX_AFTER_HOMONYMS, pData->co_GetAfterHomonyms());
    v_SetChecked(m_btnAddIndex, pData->b_GetAddXrefIndex());
    vSetText(IDC_SYNTAX_AFTER_XREF_INDEX, pData->co_GetAfterXrefIndex());
    v_SetChecked(m_btnCrossReference, pData->b_GetEncloseCrossRef());
    vSetText(IDC_SYNTAX_BEFORE_CROSS_REFERENCE, pData->co_GetBeforeEncloseCrossRef());
    vSetText(IDC_SYNTAX_AFTER_CROSS_REFERENCE, pData->co_GetAfterEncloseCrossRef());
    v_SetChecked(m_btnInitialLetters, pData->b_GetInitial());
    vSetText(IDC_SYNTAX_BEFORE_INITIAL, pData->co_GetBeforeInitial());
    vSetText(IDC_SYNTAX_AFTER_INITIAL, pData->co_GetAfterInitial());
    v_SetChecked(m_btnHomonyms, pData->b_GetEncloseHomonyms());
    v_SetChecked(m_btnSynonyms, pData->b_GetEncloseSynonyms());
    vSetText(IDC_SYNTAX_BEFORE_SYNONYMS, pData->co_GetBeforeEncloseSynonyms());
    vSetText(IDC_SYNTAX_AFTER_SYNONYMS, pData->co_GetAfterEncloseSynonyms());
    // Setting a check or a selection from code sends no click or change message, so the enabling
    // has to be brought up to date here.
    v_UpdateEnabling();
}

// Disabled controls are read like enabled ones: what they hold is kept for later.
void CQ_WizardSyntax::v_ReadControls() {
    CQ_ExportData* pData = p_GetExportData();
    if (!pData) {
        return;
    }
    const auto coText = [this](int nID) {
        std::u16string text;
        GetDlgItemText(nID, text);
        return CQ_UString(text);
    };
    // Gives the zero-based list position, or -1 when nothing is selected.
    const auto nSelection = [this](int nID) {
        return static_cast<LONG>(static_cast<CComboBox*>(GetDlgItem(nID))->GetCurSel());
    };
    CQ_UString co;
    pData->v_SetEncloseHomonyms(b_Checked(m_btnHomonyms));
    pData->v_SetHomonyms(b_Checked(m_btnEntryNumbers));
    co = coText(IDC_SYNTAX_BEFORE_HOMONYMS);
    pData->v_SetBeforeHomonyms(&co);
    co = coText(IDC_SYNTAX_AFTER_HOMONYMS);
    pData->v_SetAfterHomonyms(&co);
    pData->v_SetEncloseCrossRef(b_Checked(m_btnCrossReference));
    co = coText(IDC_SYNTAX_BEFORE_CROSS_REFERENCE);
    pData->v_SetBeforeEncloseCrossRef(&co);
    co = coText(IDC_SYNTAX_AFTER_CROSS_REFERENCE);
    pData->v_SetAfterEncloseCrossRef(&co);
    pData->v_SetInitial(b_Checked(m_btnInitialLetters));
    co = coText(IDC_SYNTAX_BEFORE_INITIAL);
    pData->v_SetBeforeInitial(&co);
    co = coText(IDC_SYNTAX_AFTER_INITIAL);
    pData->v_SetAfterInitial(&co);
    pData->v_SetEncloseSynonyms(b_Checked(m_btnSynonyms));
    co = coText(IDC_SYNTAX_BEFORE_SYNONYMS);
    pData->v_SetBeforeEncloseSynonyms(&co);
    co = coText(IDC_SYNTAX_AFTER_SYNONYMS);
    pData->v_SetAfterEncloseSynonyms(&co);
    pData->v_SetReExportOption(nSelection(IDC_SYNTAX_REEXPORT_OPTION));
    pData->v_SetCrossOption(nSelection(IDC_SYNTAX_CROSS_OPTION));
    pData->v_SetAddXrefIndex(b_Checked(m_btnAddIndex));
    co = coText(IDC_SYNTAX_AFTER_XREF_INDEX);
    pData->v_SetAfterXrefIndex(&co);
}

// Stores the controls but leaves the stylesheet alone; the texts are worked into it only on Next.
BOOL CQ_WizardSyntax::vb_OnBack() {
    v_ReadControls();
    return TRUE;
}

// Returns TRUE on every path, so this page does not hold the user back, even without export data
// or a usable stylesheet.
BOOL CQ_WizardSyntax::vb_OnNext() {
    CQ_ExportData* pData = p_GetExportData();
    if (!pData) {
        return TRUE;
    }
    MSXML2::IXMLDOMDocument2Ptr xoDocument =
        CQ_StylesheetTemplates::sxo_LoadStylesheet(pData->co_GetTextXSLT());
    // Has to run before the patching, which takes its flags and texts from the export data and not
    // from the controls.
    v_ReadControls();
    // Without a stylesheet (no custom format made yet, or a text that is no XML) there is
    // nothing to work the texts into; the stored text stays as it is and the engine reports
    // it when a run starts.
    MSXML2::IXMLDOMNodePtr xoStylesheet = xoDocument->GetdocumentElement();
    if (!xoStylesheet) {
        return TRUE;
    }
    if (pData->b_GetEncloseSynonyms() == 1) {
        v_PatchSynonymTemplates(xoStylesheet, pData->co_GetBeforeEncloseSynonyms(),
                                pData->co_GetAfterEncloseSynonyms());
    }
    // Called whether or not the cross-reference box is ticked; the patch receives the whole export
    // data and with it the switch, the option and the index settings.
    v_PatchCrossReferenceTemplate(xoStylesheet);
    // This flag is the entry numbers box, not the homonyms box.
    if (pData->b_GetHomonyms() == 1) {
        v_PatchNumberTemplates(xoStylesheet, pData->co_GetBeforeHomonyms(),
                               pData->co_GetAfterHomonyms());
    }
    // Taken from the root element after the patches, so it contains their changes; whatever stands
    // outside the root, such as an XML declaration, is not part of the text.
    const _bstr_t bstrStylesheet = xoStylesheet->Getxml();
    // The pointer belongs to bstrStylesheet, which has to live until the string has been built
    // from it.
    const CQ_UString coStylesheet(static_cast<const OLECHAR*>(bstrStylesheet),
                                  bstrStylesheet.length());
    pData->v_SetTextXSLT(&coStylesheet);
    return TRUE;
}

// The smart pointer is passed by value, but the copy refers to the same node, so edits land in the
// tree that vb_OnNext serialises afterwards.
void CQ_WizardSyntax::v_PatchSynonymTemplates(MSXML2::IXMLDOMNodePtr xoStylesheet,
                                              const CQ_UString& coBefore,
                                              const CQ_UString& coAfter) {
    CQ_StylesheetTemplates::sv_PatchSynonymTemplates(xoStylesheet, coBefore, coAfter);
}

void CQ_WizardSyntax::v_PatchCrossReferenceTemplate(MSXML2::IXMLDOMNodePtr xoStylesheet) {
    // Dereferences the export data without a test; vb_OnNext has already returned if there is
    // none.
    CQ_StylesheetTemplates::sv_PatchCrossReferenceTemplate(xoStylesheet, *p_GetExportData());
}

void CQ_WizardSyntax::v_PatchNumberTemplates(MSXML2::IXMLDOMNodePtr xoStylesheet,
                                             const CQ_UString& coBefore,
                                             const CQ_UString& coAfter) {
    CQ_StylesheetTemplates::sv_PatchNumberTemplates(xoStylesheet, coBefore, coAfter);
}
