/*
 * Lets the user set, for each node of the field tree, the texts around its structure, name and
 * contents, and builds the text stylesheet from the result. The controls show one node at a time:
 * vv_ItemToScreen fills them and records the node in m_hShownItem, and vv_ScreenToItem writes back
 * to that node alone. Next, Back and the preview all go through co_SaveTree, which writes back
 * pending edits before it serializes the tree. The tree is loaded from the text object when
 * m_bTreeLoaded is false, that is on the first showing and after Back.
 */
#include <basis/CQ_WinFile.h>
#include <definition/CQ_ExportData.h>
#include <lxproduct/ILxTermbaseDefinition.h>
#include <lxutil/CQ_Util.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/ddx.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/CQ_Preview.h>
#include <wizard/CQ_Special.h>
#include <wizard/CQ_StylesheetTemplates.h>
#include <wizard/CQ_UtilGUI.h>
#include <wizard/HelpTopics.h>

#include <vector>

namespace {

// The kernel object's stylesheets: the custom format of type 290 (and every preview), and
// that of type 291.
constexpr long snc_CustomStylesheet = 3;
constexpr long snc_CustomMarkupStylesheet = 5;

// One row ties a node attribute to the control that edits it and to the kind of that control. The
// same table serves both directions, so a new row is loaded and saved at once, but its control
// must also be added to v_EnableItemControls to be enabled and disabled with the others.
struct CQ_ItemControl {
    const char16_t* pcuzAttribute;
    int nControl;
    CQ_UtilGUI::et_GUIType nType;
};

// The eight attributes the page edits, in the order they are exchanged.
const CQ_ItemControl s_aoItemControls[] = {
    {u"BeforeStructure", IDC_SPECIAL_BEFORE_STRUCTURE, CQ_UtilGUI::ec_Text},
    {u"AfterStructure", IDC_SPECIAL_AFTER_STRUCTURE, CQ_UtilGUI::ec_Text},
    {u"BeforeName", IDC_SPECIAL_BEFORE_NAME, CQ_UtilGUI::ec_Text},
    {u"AfterName", IDC_SPECIAL_AFTER_NAME, CQ_UtilGUI::ec_Text},
    {u"BeforeContents", IDC_SPECIAL_BEFORE_CONTENTS, CQ_UtilGUI::ec_Text},
    {u"AfterContents", IDC_SPECIAL_AFTER_CONTENTS, CQ_UtilGUI::ec_Text},
    {u"FieldName", IDC_SPECIAL_EXPORT_FIELD_LABEL, CQ_UtilGUI::ec_CheckBox},
    {u"FieldContents", IDC_SPECIAL_EXPORT_FIELD_CONTENTS, CQ_UtilGUI::ec_CheckBox},
};

// Copies by length rather than up to a terminator, so an empty string with a null pointer gives an
// empty text.
CQ_UString co_Text(const _bstr_t& bstrText) {
    return CQ_UString(
        std::u16string_view(static_cast<const char16_t*>(bstrText), bstrText.length()));
}

}  // namespace

CQ_Special::CQ_Special(CQ_PageHandler* pPageHandler, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_CUSTOM_OPTIONS, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
    v_SetTreeHandler(new CQ_TreeHandler(&m_ctlTree, 0, this));
    m_xoSampleEntry = MSXML2::CreateDOMDocument();
    // Loading must be finished when loadXML returns, because the preview transforms this document
    // without checking its state.
    m_xoSampleEntry->Putasync(VARIANT_FALSE);
    // Makes the first vv_ShowPage load the tree; OnInitDialog does not do it.
    m_bTreeLoaded = FALSE;
}

CQ_Special::~CQ_Special() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_Special, CQ_Page)
ON_BN_CLICKED(IDC_SPECIAL_EXPORT_FIELD_LABEL, &CQ_Special::OnExportFieldLabel)
ON_BN_CLICKED(IDC_SPECIAL_EXPORT_FIELD_CONTENTS, &CQ_Special::OnExportFieldContents)
ON_NOTIFY(NM_CLICK, IDC_SPECIAL_TREE, &CQ_Special::OnClickTree)
ON_MESSAGE(CQ_Special::snc_CheckChanged, &CQ_Special::OnCheckChanged)
ON_BN_CLICKED(IDC_SPECIAL_PREVIEW, &CQ_Special::v_OnPreview)
END_MESSAGE_MAP()

void CQ_Special::DoDataExchange(CDataExchange* pDX) {
    CQ_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPECIAL_EXPORT_FIELD_LABEL, m_btnExportFieldLabel);
    DDX_Control(pDX, IDC_SPECIAL_EXPORT_FIELD_CONTENTS, m_btnExportFieldContents);
    DDX_Control(pDX, IDC_SPECIAL_TREE, m_ctlTree);
}

BOOL CQ_Special::OnInitDialog() {
    CQ_Page::OnInitDialog();
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    // Not looked at: without a kernel object the first call on it raises.
    m_pTreeHandler->rxo_GetKernel().CreateInstance(lxcom::uuidof<LXC::LxCommon>(), nullptr,
                                                   CLSCTX_ALL);
    m_pTreeHandler->v_InitTreeIcons();
    // The sample entry depends on the termbase definition and not on the tree, so one made here
    // serves every later preview.
    v_LoadDummyEntry();
    return TRUE;
}

// Builds the preview's input: the termbase definition is turned into the XML of a dummy entry,
// which is parsed into m_xoSampleEntry.
void CQ_Special::v_LoadDummyEntry() {
    ILxTermbaseDefinitionPtr xoDefinition;
    xoDefinition.CreateInstance(lxcom::uuidof<LxTermbaseDefinition>(), nullptr, CLSCTX_ALL);
    xoDefinition->SetTermbase(m_pWizard->xo_GetTermbase(), m_pWizard->co_GetTermbaseName());
    const CQ_UString coDefinition = co_Text(xoDefinition->GetDefinition());
    CQ_UString coEntry;
    CQ_Util::sv_GetDummyEntryFromObject(coDefinition, coEntry);
    m_xoSampleEntry->loadXML(_bstr_t(coEntry.qcuz_Get()));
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
    if (!m_bTreeLoaded) {
        // The old handle belongs to the tree about to be replaced. With null here, vv_ScreenToItem
        // cannot match it to an item of the new tree before vv_ItemToScreen has filled the
        // controls.
        m_hShownItem = nullptr;
        v_LoadTree();
        m_bTreeLoaded = TRUE;
    }
    // The controls show the root's own values, also when it was selected already; no value
    // is forced into them, so none can be saved into an item the user did not edit.
    const HTREEITEM hRoot = m_ctlTree.n_GetRootItem();
    m_ctlTree.v_SelectItem(hRoot);
    if (hRoot) {
        vv_ItemToScreen(hRoot);
    } else {
        // An empty tree has no root to show, so there is nothing the controls could edit.
        v_EnableItemControls(FALSE);
    }
    m_ctlTree.SetFocus();
    // The preview is unavailable only for custom export type 290 into an .rtf file; it is decided
    // on each showing because the output name can change on another page.
    v_EnableControl(IDC_SPECIAL_PREVIEW, b_IsRtfCustomExport() ? FALSE : TRUE);
}

void CQ_Special::v_LoadTree() {
    const _bstr_t bstrInfo =
        m_pWizard->xo_GetTermbase()->GetTermbaseInfo(m_pWizard->co_GetTermbaseName());
    m_pTreeHandler->rxo_GetKernel()->SetTermbase(bstrInfo);
    m_pTreeHandler->v_RefreshTree(p_GetExportData()->co_GetTextObject());
    // The pass with 0 as second argument follows a load; before a save co_SaveTree makes the same
    // call with 1.
    m_pTreeHandler->v_RefreshCheckStateFromTree(m_ctlTree.n_GetRootItem(), 0, 0);
}

UINT CQ_Special::vn_GetDialogID() {
    return IDD_CUSTOM_OPTIONS;
}

CQ_UString CQ_Special::vco_GetHelpTopic() {
    return LXExportWizard_CustomExportGeneralOptions;
}

BOOL CQ_Special::b_IsExportType291() const {
    return p_GetExportData()->i_GetCheckedButton() == 291 ? TRUE : FALSE;
}

// Both conditions must hold: an .rtf output with button 290 gives TRUE, the same file with button
// 291 gives FALSE.
BOOL CQ_Special::b_IsRtfCustomExport() const {
    const CQ_ExportData* pData = p_GetExportData();
    const CQ_WinFile coFile(pData->co_GetOutput(), 0x4000);
    return CQ_UString(coFile.pcco_GetExtension()) == u".rtf" && pData->i_GetCheckedButton() == 290
               ? TRUE
               : FALSE;
}

// Switches all eight controls. Callers use it first and then narrow the result, because it takes
// no account of the two check boxes or of the node type.
void CQ_Special::v_EnableItemControls(BOOL bEnable) {
    for (int nID :
         {IDC_SPECIAL_BEFORE_STRUCTURE, IDC_SPECIAL_AFTER_STRUCTURE, IDC_SPECIAL_EXPORT_FIELD_LABEL,
          IDC_SPECIAL_EXPORT_FIELD_CONTENTS, IDC_SPECIAL_BEFORE_NAME, IDC_SPECIAL_AFTER_NAME,
          IDC_SPECIAL_BEFORE_CONTENTS, IDC_SPECIAL_AFTER_CONTENTS}) {
        v_EnableControl(nID, bEnable);
    }
}

// Covers the contents check box as well as its two texts, for nodes that have no contents to
// export.
void CQ_Special::v_EnableContentsControls(BOOL bEnable) {
    for (int nID : {IDC_SPECIAL_EXPORT_FIELD_CONTENTS, IDC_SPECIAL_BEFORE_CONTENTS,
                    IDC_SPECIAL_AFTER_CONTENTS}) {
        v_EnableControl(nID, bEnable);
    }
}

// Fills the controls first and settles their enabled state afterwards, from coarse to fine: the
// item's tick, then whether the node has contents, then the two check boxes. Each step overrides
// the one before. For a ticked node with contents and FieldName off, all eight controls are
// enabled and then the two name texts are disabled again.
void CQ_Special::vv_ItemToScreen(HTREEITEM hItem) {
    MSXML2::IXMLDOMElementPtr xoItem = m_ctlTree.xo_GetItemData(hItem);
    for (const CQ_ItemControl& coControl : s_aoItemControls) {
        CQ_UtilGUI::sv_ConnectValueAndGUI(xoItem, 1, CQ_UString(coControl.pcuzAttribute),
                                          GetDlgItem(coControl.nControl), coControl.nType);
    }
    // Set only once the controls hold this item's values; from here on vv_ScreenToItem accepts
    // this item and no other.
    m_hShownItem = hItem;
    const BOOL bChecked = m_ctlTree.b_GetCheck(hItem);
    v_EnableItemControls(bChecked);
    if (bChecked) {
        const BOOL bNoContents = CQ_Util::sb_Condition(xoItem, CQ_UString(u"NodeType"), 0);
        v_EnableContentsControls(!bNoContents);
        OnExportFieldLabel();
        // The contents handler is skipped for a node without contents, because a ticked contents
        // box would make it enable the two texts that were just disabled.
        if (!bNoContents) {
            OnExportFieldContents();
        }
    }
}

void CQ_Special::vv_ScreenToItem(HTREEITEM hItem) {
    // The controls hold the values of the item shown last; any other item keeps its own.
    if (hItem != m_hShownItem) {
        return;
    }
    // The same table as in vv_ItemToScreen, with 0 instead of 1 as direction: the controls' values
    // go into the node.
    MSXML2::IXMLDOMElementPtr xoItem = m_ctlTree.xo_GetItemData(hItem);
    for (const CQ_ItemControl& coControl : s_aoItemControls) {
        CQ_UtilGUI::sv_ConnectValueAndGUI(xoItem, 0, CQ_UString(coControl.pcuzAttribute),
                                          GetDlgItem(coControl.nControl), coControl.nType);
    }
}

// Also called directly by vv_ItemToScreen and OnCheckChanged, so it reads the box itself and does
// not depend on a click having happened.
void CQ_Special::OnExportFieldLabel() {
    const BOOL bOn = IsDlgButtonChecked(IDC_SPECIAL_EXPORT_FIELD_LABEL) == BST_CHECKED;
    v_EnableControl(IDC_SPECIAL_BEFORE_NAME, bOn);
    v_EnableControl(IDC_SPECIAL_AFTER_NAME, bOn);
}

void CQ_Special::OnExportFieldContents() {
    const BOOL bOn = IsDlgButtonChecked(IDC_SPECIAL_EXPORT_FIELD_CONTENTS) == BST_CHECKED;
    v_EnableControl(IDC_SPECIAL_BEFORE_CONTENTS, bOn);
    v_EnableControl(IDC_SPECIAL_AFTER_CONTENTS, bOn);
}

void CQ_Special::OnClickTree(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // The tree changes the check box after this notification: look again once it has.
    if (const HTREEITEM hItem = m_ctlTree.n_GetSelectedItem()) {
        // Sends the state from before the click along with the item. The message is posted, not
        // sent, so it is handled after the tree has finished with the click.
        PostMessage(snc_CheckChanged, reinterpret_cast<WPARAM>(hItem), m_ctlTree.b_GetCheck(hItem));
    }
}

// lParam is the state before the click. Example: an unticked item posts 0; if the tree has ticked
// it since, bNow is 1 and the controls are enabled. A click that left the box alone finds equal
// values and changes nothing.
LRESULT CQ_Special::OnCheckChanged(WPARAM wParam, LPARAM lParam) {
    const auto hItem = reinterpret_cast<HTREEITEM>(wParam);
    const BOOL bNow = m_ctlTree.b_GetCheck(hItem);
    if (bNow == static_cast<BOOL>(lParam)) {
        return 0;
    }
    // Only the enabled state is adjusted, in the same order as in vv_ItemToScreen; the values in
    // the controls are not reloaded, so texts being edited survive.
    v_EnableItemControls(bNow);
    if (bNow) {
        const BOOL bNoContents =
            CQ_Util::sb_Condition(m_ctlTree.xo_GetItemData(hItem), CQ_UString(u"NodeType"), 0, 2);
        v_EnableContentsControls(!bNoContents);
        OnExportFieldLabel();
        if (!bNoContents) {
            OnExportFieldContents();
        }
    }
    return 0;
}

// The order matters: the controls go into their node first, then the check states, and only then
// is the XML read. Read earlier, it would lack the last edit. The export data is not touched here,
// which lets the preview use this method without storing anything.
CQ_UString CQ_Special::co_SaveTree() {
    if (const HTREEITEM hSelected = m_ctlTree.n_GetSelectedItem()) {
        vv_ScreenToItem(hSelected);
    }
    m_pTreeHandler->v_RefreshCheckStateFromTree(m_ctlTree.n_GetRootItem(), 1, 0);
    return m_pTreeHandler->co_GetDataXML();
}

_bstr_t CQ_Special::v_UpdateCrossReferenceTemplate(const _bstr_t& bstrStylesheet) {
    return CQ_StylesheetTemplates::sbstr_UpdateCrossReferenceTemplate(bstrStylesheet);
}

// Stores the tree and the stylesheet made from that same text, so the two always match. With an
// empty tree the export data stays as it was and the page may still be left.
BOOL CQ_Special::vb_OnNext() {
    if (m_ctlTree.n_GetCount() == 0) {
        return TRUE;
    }
    const CQ_UString coTree = co_SaveTree();
    CQ_ExportData* pData = p_GetExportData();
    pData->v_SetTextObject(&coTree);
    // Type 291 takes stylesheet 5; every other type takes 3.
    const long nMode = b_IsExportType291() ? snc_CustomMarkupStylesheet : snc_CustomStylesheet;
    const _bstr_t bstrStylesheet = v_UpdateCrossReferenceTemplate(
        m_pTreeHandler->rxo_GetKernel()->GetStylesheet(_bstr_t(coTree.qcuz_Get()), nMode));
    const CQ_UString coStylesheet = co_Text(bstrStylesheet);
    pData->v_SetTextXSLT(&coStylesheet);
    return TRUE;
}

BOOL CQ_Special::vb_OnBack() {
    if (m_ctlTree.n_GetCount() != 0) {
        const CQ_UString coTree = co_SaveTree();
        p_GetExportData()->v_SetTextObject(&coTree);
    }
    // The field selection page may store another text object before this page is shown again, so
    // the tree must be reloaded then. Next leaves the flag set, and a return from a later page
    // finds the tree as it was.
    m_bTreeLoaded = FALSE;
    return TRUE;
}

// Applies the stylesheet of the current tree to the sample entry and shows the result in a modal
// window. The replacements run on the stylesheet's text, so they must all be done before it is
// parsed.
void CQ_Special::v_OnPreview() {
    MSXML2::IXMLDOMDocument2Ptr xoStylesheet = MSXML2::CreateDOMDocument();
    xoStylesheet->Putasync(VARIANT_FALSE);
    // Without a tree there is nothing to make a stylesheet from, and the click has no effect.
    if (m_ctlTree.n_GetCount() == 0) {
        return;
    }
    const CQ_UString coTree = co_SaveTree();
    LXC::ILxCommonPtr& rxoKernel = m_pTreeHandler->rxo_GetKernel();
    // The custom format's stylesheet whatever the export type, treated as a run treats it.
    CQ_UString coStylesheet =
        co_Text(rxoKernel->GetStylesheet(_bstr_t(coTree.qcuz_Get()), snc_CustomStylesheet));
    // Puts the wizard's source and target language and locale into the text before the remaining
    // languages are dealt with.
    CQ_Util::sv_ReplaceSourceTarget(
        m_pWizard->rco_GetSourceLang(), m_pWizard->rco_GetSourceLocale(),
        m_pWizard->rco_GetTargetLang(), m_pWizard->rco_GetTargetLocale(), coStylesheet);
    std::vector<CQ_UString> vcoLanguages;
    // The languages come from the order object, which the field selection page stores, and not
    // from the tree just saved.
    CQ_Util::sv_GetPresentLanguages(p_GetExportData()->co_GetOrderObject(), vcoLanguages);
    std::vector<CQ_UString> vcoLocales;
    for (const CQ_UString& coLanguage : vcoLanguages) {
        // The locales are added in the order of the languages, one for each, so equal positions in
        // the two lists belong together when sv_ReplaceOther gets them.
        vcoLocales.push_back(co_Text(rxoKernel->GetLocale(_bstr_t(coLanguage.qcuz_Get()))));
    }
    CQ_Util::sv_ReplaceOther(vcoLanguages, vcoLocales, coStylesheet);
    CQ_Util::sv_AnalyzeXSLT(coStylesheet);
    xoStylesheet->loadXML(_bstr_t(coStylesheet.qcuz_Get()));

    CQ_UString coResult;
    try {
        const _bstr_t bstrResult =
            m_xoSampleEntry->transformNode(xoStylesheet->GetdocumentElement());
        coResult = co_Text(bstrResult);
    } catch (const _com_error&) {
        // A stylesheet that does not parse or run shows an empty preview.
    }
    // Opened in either case: after a failed transformation coResult is still empty.
    CQ_Preview preview(nullptr);
    preview.v_SetText(coResult);
    preview.DoModal();
}
