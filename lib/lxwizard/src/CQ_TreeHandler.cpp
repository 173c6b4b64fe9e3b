/*
 * Turns an XML tree into items of the tree control, lets the user edit them and turns them back
 * into XML. v_RefreshTree gives each item a childless element made by m_xoNodes, and co_GetDataXML
 * nests copies of these elements by the items' positions, so the control alone holds the
 * structure. The control forwards its events to v_OnTreeNotify and v_OnDrop, which delete, move or
 * offer new items. The page, if there is one, may refuse an addition or deletion and is told once
 * it is done.
 */
#include <lxutil/CQ_Util.h>
#include <lxwizard/CQ_PageBase.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/styles.h>

#include "CQ_TreeIcons.h"

namespace {

const char16_t* const s_cuzNode = u"Node";

// A missing element does not count as unchecked.
BOOL b_IsUnchecked(MSXML2::IXMLDOMElementPtr xoElement) {
    return xoElement && !CQ_Util::sb_GetDataFlag(xoElement, CQ_UString(u"Check"), TRUE);
}

void v_SetAttribute(MSXML2::IXMLDOMElementPtr xoElement, const char16_t* pcuzName,
                    const CQ_UString& coValue) {
    xoElement->setAttribute(_bstr_t(pcuzName), _variant_t(coValue.qcuz_Get()));
}

}  // namespace

CQ_TreeHandler::CQ_TreeHandler() {
    // A failure leaves the pointer empty; its first use says so.
    m_xoKernel.CreateInstance(lxcom::uuidof<LXC::LxCommon>(), nullptr, CLSCTX_ALL);
}

CQ_TreeHandler::CQ_TreeHandler(CQ_MyTreeCtrl* pTree, UINT nFlags, CQ_PageBase* pPage)
    : m_pTree(pTree), m_nFlags(nFlags), m_pPage(pPage), m_xoNodes(MSXML2::CreateDOMDocument()) {
    if (m_pTree) {
        // From here on the control sends its notifications and mouse releases to this handler.
        m_pTree->v_SetTreeHandler(this);
    }
}

// The page's tree control, a member of the page, is gone by now: it is not touched.
CQ_TreeHandler::~CQ_TreeHandler() = default;

// Does nothing until the control has its window. Call it before v_RefreshTree: Windows sets up the
// check box images when the style goes on, and check marks set earlier may be lost. The control
// does not own the image list, so m_images must live as long as the control uses it.
void CQ_TreeHandler::v_InitTreeIcons() {
    if (!m_pTree || !m_pTree->GetSafeHwnd()) {
        return;
    }
    lxwizard::v_MakeTreeIcons(m_images);
    m_pTree->SetImageList(&m_images, TVSIL_NORMAL);
    if (m_nFlags & snc_CheckBoxes) {
        m_pTree->ModifyStyle(0, TVS_CHECKBOXES);
    }
}

HTREEITEM CQ_TreeHandler::h_InsertItem(MSXML2::IXMLDOMElementPtr xoElement, HTREEITEM hParent,
                                       HTREEITEM hInsertAfter) {
    const int nIcon = lxwizard::n_IconOfNodeType(CQ_Util::sn_GetNodeType(xoElement));
    const HTREEITEM hItem =
        m_pTree->InsertItem(CQ_Util::sco_GetNodeName(xoElement).qcuz_Get(), nIcon, nIcon,
                            hParent ? hParent : TVI_ROOT, hInsertAfter);
    // The element is attached after the insertion, so a notification sent while inserting finds
    // none for this item.
    m_pTree->v_SetItemData(hItem, xoElement);
    return hItem;
}

void CQ_TreeHandler::v_RefreshTree(const CQ_String& coTreeXml) {
    if (!m_pTree) {
        return;
    }
    // The old items go first, so an empty or malformed text leaves an empty tree.
    m_pTree->DeleteAllItems();
    if (coTreeXml.b_IsEmpty()) {
        return;
    }
    MSXML2::IXMLDOMDocument2Ptr xoTree = MSXML2::CreateDOMDocument();
    xoTree->Putasync(VARIANT_FALSE);
    if (xoTree->loadXML(_bstr_t(coTreeXml.qcuz_Get())) == VARIANT_FALSE) {
        return;
    }
    if (MSXML2::IXMLDOMElementPtr xoRoot = xoTree->GetdocumentElement()) {
        v_ReadNodes(xoRoot, nullptr);
    }
    // Expanding waits until all items are in, as an item without children cannot be expanded.
    for (HTREEITEM hItem = m_pTree->GetRootItem(); hItem;
         hItem = m_pTree->GetNextSiblingItem(hItem)) {
        v_ExpandAll(hItem);
    }
}

// Makes an item of each direct Node child and then descends into it. <Tree><Node Name="A"><Node
// Name="B"/></Node></Tree> gives A at the top and B under it. Only attributes are copied to the
// item's element, so other content of a node does not come back from co_GetDataXML.
void CQ_TreeHandler::v_ReadNodes(MSXML2::IXMLDOMNodePtr xoParent, HTREEITEM hParent) {
    MSXML2::IXMLDOMNodeListPtr xoNodes = xoParent->selectNodes(_bstr_t(s_cuzNode));
    for (long i = 0, n = xoNodes->Getlength(); i < n; ++i) {
        MSXML2::IXMLDOMNodePtr xoNode = xoNodes->Getitem(i);
        // The item's own element holds the node's attributes; its children become items.
        MSXML2::IXMLDOMElementPtr xoItem = m_xoNodes->createElement(_bstr_t(s_cuzNode));
        MSXML2::IXMLDOMNamedNodeMapPtr xoAttributes = xoNode->Getattributes();
        for (long a = 0, nA = xoAttributes->Getlength(); a < nA; ++a) {
            MSXML2::IXMLDOMNodePtr xoAttribute = xoAttributes->Getitem(a);
            xoItem->setAttribute(xoAttribute->GetnodeName(), xoAttribute->GetnodeValue());
        }
        const HTREEITEM hItem = h_InsertItem(xoItem, hParent, TVI_LAST);
        m_pTree->SetCheck(hItem, b_IsUnchecked(xoItem) ? FALSE : TRUE);
        v_ReadNodes(xoNode, hItem);
    }
}

void CQ_TreeHandler::v_ExpandAll(HTREEITEM hItem) {
    m_pTree->Expand(hItem, TVE_EXPAND);
    for (HTREEITEM hChild = m_pTree->GetChildItem(hItem); hChild;
         hChild = m_pTree->GetNextSiblingItem(hChild)) {
        v_ExpandAll(hChild);
    }
}

// Copies check states between the boxes and the elements' Check values for hItem and everything
// below it. A nonzero nToItems writes the boxes into the elements, and zero sets the boxes from
// the elements.
void CQ_TreeHandler::v_RefreshCheckStateFromTree(HTREEITEM hItem, int nToItems, int nWithBranch) {
    if (!m_pTree || !hItem) {
        return;
    }
    // Walks the branch with the state its parent hands down (unchecked when nWithBranch).
    struct CQ_Walk {
        CQ_MyTreeCtrl* pTree;
        int nToItems;
        int nWithBranch;
        void v_Item(HTREEITEM h, bool bParentUnchecked) {
            MSXML2::IXMLDOMElementPtr xoElement = pTree->xo_GetItemData(h);
            bool bChecked = nToItems ? pTree->b_GetCheck(h) != FALSE : !b_IsUnchecked(xoElement);
            // The forced state is also what the children receive, so it runs down the whole
            // branch. With an unchecked parent, a checked child and a checked grandchild,
            // nWithBranch turns both off.
            if (nWithBranch && bParentUnchecked) {
                bChecked = false;
            }
            // Only the side written changes; the side read stays as it was.
            if (nToItems && xoElement) {
                CQ_Util::sxo_AddDataValue(xoElement, CQ_UString(u"Check"), _variant_t(bChecked),
                                          TRUE);
            } else if (!nToItems) {
                pTree->SetCheck(h, bChecked ? TRUE : FALSE);
            }
            for (HTREEITEM hChild = pTree->GetChildItem(h); hChild;
                 hChild = pTree->GetNextSiblingItem(hChild)) {
                v_Item(hChild, !bChecked);
            }
        }
    };
    // The walk starts as if the parent were checked: the states above hItem are not consulted.
    CQ_Walk{m_pTree, nToItems, nWithBranch}.v_Item(hItem, false);
}

// Copies each item's element without children and lets the recursion add them from the tree. The
// stored elements thus stay childless, and moved or deleted items show up in the result by
// themselves. An item without an element becomes a bare Node.
void CQ_TreeHandler::v_AppendNodes(MSXML2::IXMLDOMElementPtr xoParent, HTREEITEM hParent) const {
    for (HTREEITEM hItem = hParent ? m_pTree->GetChildItem(hParent) : m_pTree->GetRootItem(); hItem;
         hItem = m_pTree->GetNextSiblingItem(hItem)) {
        MSXML2::IXMLDOMElementPtr xoElement = m_pTree->xo_GetItemData(hItem);
        MSXML2::IXMLDOMElementPtr xoNode =
            xoElement ? MSXML2::IXMLDOMElementPtr(xoElement->cloneNode(VARIANT_FALSE))
                      : m_xoNodes->createElement(_bstr_t(s_cuzNode));
        xoParent->appendChild(xoNode);
        v_AppendNodes(xoNode, hItem);
    }
}

// Check marks are taken from the elements, not from the boxes. Run v_RefreshCheckStateFromTree
// with nToItems set beforehand if the user's ticks are to be in the result.
CQ_UString CQ_TreeHandler::co_GetDataXML() const {
    if (!m_pTree || !m_xoNodes) {
        return CQ_UString(u"<Tree/>");
    }
    MSXML2::IXMLDOMElementPtr xoTree = m_xoNodes->createElement(_bstr_t(u"Tree"));
    v_AppendNodes(xoTree, nullptr);
    const _bstr_t bstrXml = xoTree->Getxml();
    return CQ_UString(std::u16string_view(static_cast<const char16_t*>(bstrXml), bstrXml.length()));
}

void CQ_TreeHandler::v_AddItemChild(const CQ_UString& coName, int nNodeType, HTREEITEM hParent,
                                    const CQ_UString& coLevel, const CQ_UString& coElement,
                                    const CQ_UString& coLocale) {
    // The page is asked before anything is built, so a refusal leaves no trace.
    if (!m_pTree || (m_pPage && !m_pPage->vb_OnBeforeInsertItem(hParent))) {
        return;
    }
    MSXML2::IXMLDOMElementPtr xoItem = m_xoNodes->createElement(_bstr_t(s_cuzNode));
    v_SetAttribute(xoItem, u"Name", coName);
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"NodeType"), _variant_t(nNodeType), TRUE);
    v_SetAttribute(xoItem, u"Level", coLevel);
    v_SetAttribute(xoItem, u"Element", coElement);
    if (!coLocale.b_IsEmpty()) {
        v_SetAttribute(xoItem, u"Locale", coLocale);
    }
    const HTREEITEM hItem = h_InsertItem(xoItem, hParent, TVI_LAST);
    if (!hItem) {
        return;
    }
    if (hParent) {
        // The parent can be expanded only now that it has a child.
        m_pTree->Expand(hParent, TVE_EXPAND);
    }
    if (m_pPage) {
        m_pPage->vv_AddedChild(hItem);
    }
}

void CQ_TreeHandler::v_DeleteItem(HTREEITEM hItem) {
    if (!m_pTree || !hItem || (m_pPage && !m_pPage->vb_OnDeleteItem(hItem))) {
        return;
    }
    // The parent is looked up first because hItem is no longer valid after the deletion. It is
    // null for a top item.
    const HTREEITEM hParent = m_pTree->GetParentItem(hItem);
    if (m_pTree->DeleteItem(hItem) && m_pPage) {
        m_pPage->vv_RemovedChild(hParent);
    }
}

// Rebuilds the item and its branch at a new place. The copies share the elements of the originals,
// which suits v_MoveItem, as it deletes the originals afterwards.
HTREEITEM CQ_TreeHandler::h_CopyBranch(HTREEITEM hItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    const HTREEITEM hCopy = h_InsertItem(m_pTree->xo_GetItemData(hItem), hParent, hInsertAfter);
    m_pTree->SetCheck(hCopy, m_pTree->GetCheck(hItem));
    for (HTREEITEM hChild = m_pTree->GetChildItem(hItem); hChild;
         hChild = m_pTree->GetNextSiblingItem(hChild)) {
        h_CopyBranch(hChild, hCopy, TVI_LAST);
    }
    if (m_pTree->GetItemState(hItem, TVIS_EXPANDED)) {
        m_pTree->Expand(hCopy, TVE_EXPAND);
    }
    return hCopy;
}

// Moves an item among its siblings only; a target under another parent is ignored. The item takes
// the target's place: in A B C D, dropping A on C gives B C A D, and dropping D on B gives A D B
// C.
void CQ_TreeHandler::v_MoveItem(HTREEITEM hItem, HTREEITEM hTarget) {
    if (!m_pTree || !hItem || !hTarget || hItem == hTarget ||
        m_pTree->GetParentItem(hItem) != m_pTree->GetParentItem(hTarget)) {
        return;
    }
    bool bBefore = false;  // the item stands before the target
    for (HTREEITEM h = m_pTree->GetNextSiblingItem(hItem); h; h = m_pTree->GetNextSiblingItem(h)) {
        if (h == hTarget) {
            bBefore = true;
            break;
        }
    }
    const HTREEITEM hParent = m_pTree->GetParentItem(hItem);
    HTREEITEM hAfter = hTarget;
    if (!bBefore) {
        hAfter = m_pTree->GetPrevSiblingItem(hTarget);
        // With no sibling before the target, the item must become the first one.
        if (!hAfter) {
            hAfter = TVI_FIRST;
        }
    }
    // Noted before the deletion, which would move the selection elsewhere.
    const bool bSelected = m_pTree->GetSelectedItem() == hItem;
    const HTREEITEM hMoved = h_CopyBranch(hItem, hParent, hAfter);
    m_pTree->DeleteItem(hItem);
    if (bSelected) {
        m_pTree->SelectItem(hMoved);
    }
}

void CQ_TreeHandler::v_OnTreeNotify(NMHDR* pHeader, LRESULT*) {
    if (!m_pTree || !pHeader) {
        return;
    }
    const auto* pView = reinterpret_cast<const NMTREEVIEW*>(pHeader);
    switch (pHeader->code) {
        // The page first stores its controls into the item being left, then TVN_SELCHANGED loads
        // the item arrived at. Either handle is null when there is no such item.
        case TVN_SELCHANGING:
            if (m_pPage && pView->itemOld.hItem) {
                m_pPage->vv_ScreenToItem(pView->itemOld.hItem);
            }
            break;
        case TVN_SELCHANGED:
            if (m_pPage && pView->itemNew.hItem) {
                m_pPage->vv_ItemToScreen(pView->itemNew.hItem);
            }
            break;
        case NM_RCLICK:
            v_ShowContextMenu();
            break;
        case TVN_BEGINDRAG:
            if (m_nFlags & snc_MoveItems) {
                // Only remembers the item; the move happens in v_OnDrop when the button is
                // released. Without snc_MoveItems nothing is remembered and the drop has no
                // effect.
                m_hDragged = pView->itemNew.hItem;
            }
            break;
        case TVN_KEYDOWN:
            if ((m_nFlags & snc_DeleteItems) &&
                reinterpret_cast<const NMTVKEYDOWN*>(pHeader)->wVKey == VK_DELETE) {
                const HTREEITEM hItem = m_pTree->GetSelectedItem();
                if (hItem && CQ_Util::sn_GetNodeType(m_pTree->xo_GetItemData(hItem)) !=
                                 CQ_Util::ec_ConceptLevel) {
                    v_DeleteItem(hItem);
                }
            }
            break;
        default:
            break;
    }
}

void CQ_TreeHandler::v_OnDrop(POINT point) {
    const HTREEITEM hDragged = m_hDragged;
    // Cleared at once so that each release ends the drag, wherever it lands. After a plain click
    // there is nothing to move.
    m_hDragged = nullptr;
    if (!m_pTree || !hDragged) {
        return;
    }
    UINT nFlags = 0;
    const HTREEITEM hTarget = m_pTree->HitTest(point, &nFlags);
    if (hTarget && (nFlags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))) {
        v_MoveItem(hDragged, hTarget);
    }
}
