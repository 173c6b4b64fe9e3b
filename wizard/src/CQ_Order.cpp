/*
 * Runs the page on which the user picks export fields in a tree, and turns that tree into the
 * export data's order object, text object and order stylesheet. OnInitDialog creates the kernel
 * object, then loads the tree from the stored text object, or from the order object when there is
 * no text object. Leaving by Next stores both trees and the stylesheet, leaving by Back only the
 * trees. m_coTextObjectShown holds the text object this page last loaded or stored, which is how
 * vv_ShowPage notices that another page has replaced it.
 */
#include <definition/CQ_ExportData.h>
#include <lxproduct/ILxTermbaseDefinition.h>
#include <lxutil/CQ_Util.h>
#include <lxutil/CQ_Variables.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/ddx.h>
#include <mfc/resources.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/CQ_Order.h>
#include <wizard/HelpTopics.h>

namespace {

// The stylesheet the kernel object makes for a partial export's field selection.
constexpr long snc_FieldSelectionStylesheet = 2;

// ec_AnyIndex counts as a language here, so vv_AddedChild gives such a node a locale and leaves
// its contents switched off, as for a real language.
BOOL b_IsLanguage(CQ_Util::et_NodeType nType) {
    return nType == CQ_Util::ec_Language || nType == CQ_Util::ec_AnyIndex;
}

}  // namespace

CQ_Order::CQ_Order(CQ_PageHandler* pPageHandler, CQ_Kernel* pKernel, CQ_ExportWizard* pWizard)
    : CQ_Page(IDD_FIELD_SELECTION, pWizard) {
    v_SetWizard(pWizard);
    v_SetPageHandler(pPageHandler);
    // The handler takes the address of m_ctlTree before the control has a window; DoDataExchange
    // binds it to IDC_ORDER_TREE later, so the tree must not be filled from the constructor.
    v_SetTreeHandler(new CQ_TreeHandler(&m_ctlTree, CQ_TreeHandler::snc_FieldSelection, this));
    // The wizard's engine is not kept: the page works with the kernel object of its tree.
    static_cast<void>(pKernel);
}

CQ_Order::~CQ_Order() {
    delete m_pTitleFont;
}

BEGIN_MESSAGE_MAP(CQ_Order, CQ_Page)
END_MESSAGE_MAP()

void CQ_Order::DoDataExchange(CDataExchange* pDX) {
    CQ_Page::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ORDER_TREE, m_ctlTree);
}

BOOL CQ_Order::OnInitDialog() {
    CQ_Page::OnInitDialog();
    m_pTitleFont = pco_CreateFont(16, sh_GetSystemFont());
    // Not looked at: without a kernel object the first call on it raises.
    m_pTreeHandler->rxo_GetKernel().CreateInstance(lxcom::uuidof<LXC::LxCommon>(), nullptr,
                                                   CLSCTX_ALL);
    m_pTreeHandler->v_InitTreeIcons();
    m_bTreeFromOrderObject = TRUE;
    // Comes last because v_LoadTree already calls the kernel object created above.
    v_InitTree();
    return TRUE;
}

void CQ_Order::v_LoadTree() {
    ILxTermbasePtr xoTermbase = m_pWizard->xo_GetTermbase();
    const _bstr_t bstrName = m_pWizard->co_GetTermbaseName();
    // The kernel object learns its termbase before either kind of tree is refreshed below.
    m_pTreeHandler->rxo_GetKernel()->SetTermbase(xoTermbase->GetTermbaseInfo(bstrName));

    // The fields the tree's menu offers.
    ILxTermbaseDefinitionPtr xoDefinition;
    // A failure here is tolerated: the tree still loads, only without a definition handed to the
    // handler.
    if (SUCCEEDED(xoDefinition.CreateInstance(lxcom::uuidof<LxTermbaseDefinition>(), nullptr,
                                              CLSCTX_ALL))) {
        xoDefinition->SetTermbase(xoTermbase, bstrName);
        const _bstr_t bstrDefinition = xoDefinition->GetDefinition();
        // Pointer and length are passed together, so an empty string with a null pointer gives an
        // empty view instead of a search for a terminator.
        m_pTreeHandler->v_SetTermbaseDefinition(CQ_UString(std::u16string_view(
            static_cast<const char16_t*>(bstrDefinition), bstrDefinition.length())));
    }

    CQ_ExportData* pData = p_GetExportData();
    m_bTreeFromOrderObject = TRUE;
    m_coTextObjectShown = pData->co_GetTextObject();
    // The text object wins over the order object when both are stored. Only the first branch
    // clears m_bTreeFromOrderObject, which was set just above for the other case.
    if (!m_coTextObjectShown.b_IsEmpty()) {
        v_LoadTextObject();
    } else {
        m_pTreeHandler->v_RefreshTree(pData->co_GetOrderObject());
    }
}

// Shows m_coTextObjectShown, so callers must set that member first. The flag cleared at the end
// changes the second check state pass in vb_OnNext.
void CQ_Order::v_LoadTextObject() {
    m_pTreeHandler->v_RefreshTree(m_coTextObjectShown);
    m_pTreeHandler->v_RefreshCheckStateFromTree(m_ctlTree.n_GetRootItem(), 0, 0);
    m_bTreeFromOrderObject = FALSE;
}

// Stores the tree and remembers it in one step; if the member were not updated, vv_ShowPage would
// take the page's own text object for a foreign one and reload the tree.
void CQ_Order::v_StoreTextObject(const CQ_UString& coTree) {
    p_GetExportData()->v_SetTextObject(&coTree);
    m_coTextObjectShown = coTree;
}

void CQ_Order::v_InitTree() {
    v_LoadTree();
    m_pWizard->v_SetThreadHandle(
        static_cast<LONG>(m_pTreeHandler->rxo_GetKernel()->GetThreadHandle()));
    // An empty tree gets a concept level node, since vb_OnNext and vb_OnBack store nothing while
    // the count is 0.
    if (m_ctlTree.n_GetCount() == 0) {
        m_pTreeHandler->v_AddItemChild(CQ_Variables::sco_ConceptLevel(), CQ_Util::ec_ConceptLevel,
                                       nullptr, CQ_UString(u"0"), CQ_UString(u"*"), CQ_UString());
    }
}

void CQ_Order::v_ApplyTitleFont() {
    v_SetControlFont(IDC_ORDER_TITLE, m_pTitleFont);
}

void CQ_Order::vv_ShowPage(int nCmdShow) {
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW) {
        return;
    }
    v_ApplyTitleFont();
    v_SetTextFromResource(IDC_ORDER_DESCRIPTION, IDS_ORDER_DESCRIPTION);
    v_SetTextFromResource(IDC_ORDER_EXPLANATION, IDS_ORDER_EXPLANATION);
    m_pWizard->v_VisibleButtons(TRUE, TRUE, TRUE);
    m_pWizard->v_EnableButtons(TRUE, TRUE, TRUE);
    // The custom options page edits the same tree: what it stored since this page last did
    // is the tree to go on with, so that this page's Next does not undo it.
    const CQ_UString coTextObject = p_GetExportData()->co_GetTextObject();
    // Example: this page stored A and another page then stored B; B differs from A, so the tree is
    // rebuilt from B. If A is still stored, or nothing is, the tree stays as the user left it.
    if (!coTextObject.b_IsEmpty() && coTextObject != m_coTextObjectShown) {
        m_coTextObjectShown = coTextObject;
        v_LoadTextObject();
    }
    m_ctlTree.SetFocus();
}

UINT CQ_Order::vn_GetDialogID() {
    return IDD_FIELD_SELECTION;
}

CQ_UString CQ_Order::vco_GetHelpTopic() {
    return LXExportWizard_PartialCustomExportFieldSelection;
}

// Gives a new node its starting values: ticked, six empty enclosing texts, name exported, and
// contents exported unless it is a language. Without a data element behind the item nothing is
// set, not even the tick.
void CQ_Order::vv_AddedChild(HTREEITEM hItem) {
    MSXML2::IXMLDOMElementPtr xoItem = m_ctlTree.xo_GetItemData(hItem);
    if (!xoItem) {
        return;
    }
    const CQ_Util::et_NodeType nType = CQ_Util::sn_GetNodeType(xoItem);
    if (b_IsLanguage(nType)) {
        const _bstr_t bstrLocale = m_pTreeHandler->rxo_GetKernel()->GetLocale(
            _bstr_t(CQ_Util::sco_GetNodeName(xoItem).qcuz_Get()));
        CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"Locale"), _variant_t(bstrLocale), TRUE);
    }
    m_ctlTree.v_SetCheck(hItem, TRUE);
    const _variant_t varEmpty(u"");
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"Check"), _variant_t(true), TRUE);
    for (const char16_t* pcuzText : {u"BeforeStructure", u"AfterStructure", u"BeforeName",
                                     u"AfterName", u"BeforeContents", u"AfterContents"}) {
        CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(pcuzText), varEmpty, TRUE);
    }
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"FieldName"), _variant_t(true), TRUE);
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"FieldContents"),
                              _variant_t(!b_IsLanguage(nType)), TRUE);
}

// Takes two snapshots of one tree. The first, after a pass with 1 and 1, becomes the order object
// and the source of the stylesheet; the second, after a pass whose last argument is
// m_bTreeFromOrderObject, becomes the text object. For a tree loaded from the order object both
// passes therefore have the same arguments.
BOOL CQ_Order::vb_OnNext() {
    if (m_ctlTree.n_GetCount() == 0) {
        return TRUE;
    }
    if (const HTREEITEM hSelected = m_ctlTree.n_GetSelectedItem()) {
        vv_ScreenToItem(hSelected);
    }
    CQ_ExportData* pData = p_GetExportData();
    const HTREEITEM hRoot = m_ctlTree.n_GetRootItem();
    m_pTreeHandler->v_RefreshCheckStateFromTree(hRoot, 1, 1);
    // Must be read before the second pass below, which works on the same tree and may change its
    // check state.
    const CQ_UString coFieldTree = m_pTreeHandler->co_GetDataXML();
    pData->v_SetOrderObject(&coFieldTree);
    m_pTreeHandler->v_RefreshCheckStateFromTree(hRoot, 1, m_bTreeFromOrderObject);
    v_StoreTextObject(m_pTreeHandler->co_GetDataXML());
    const _bstr_t bstrStylesheet = m_pTreeHandler->rxo_GetKernel()->GetStylesheet(
        _bstr_t(coFieldTree.qcuz_Get()), snc_FieldSelectionStylesheet);
    const CQ_UString coStylesheet(
        std::u16string_view(static_cast<const char16_t*>(bstrStylesheet), bstrStylesheet.length()));
    pData->v_SetOrderXSLT(&coStylesheet);
    return TRUE;
}

// Stores one and the same snapshot as order object and text object, without a check state pass and
// without a new stylesheet; the stylesheet stored earlier stays until Next is pressed.
BOOL CQ_Order::vb_OnBack() {
    if (m_ctlTree.n_GetCount() == 0) {
        return TRUE;
    }
    if (const HTREEITEM hSelected = m_ctlTree.n_GetSelectedItem()) {
        vv_ScreenToItem(hSelected);
    }
    CQ_ExportData* pData = p_GetExportData();
    const CQ_UString coTree = m_pTreeHandler->co_GetDataXML();
    pData->v_SetOrderObject(&coTree);
    v_StoreTextObject(coTree);
    return TRUE;
}
