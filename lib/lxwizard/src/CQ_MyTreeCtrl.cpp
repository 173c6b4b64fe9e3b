/*
 * A tree control that keeps XML elements by item handle in a side map and passes its mouse, key
 * and notification events to an attached handler. Without a handler those events get no response
 * here, but deleted items still leave the map.
 */
#include <lxwizard/CQ_MyTreeCtrl.h>
#include <lxwizard/CQ_TreeHandler.h>

CQ_MyTreeCtrl::CQ_MyTreeCtrl() = default;

CQ_MyTreeCtrl::~CQ_MyTreeCtrl() = default;

BEGIN_MESSAGE_MAP(CQ_MyTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT_EX(TVN_SELCHANGING, &CQ_MyTreeCtrl::OnTreeNotify)
ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, &CQ_MyTreeCtrl::OnTreeNotify)
ON_NOTIFY_REFLECT_EX(NM_RCLICK, &CQ_MyTreeCtrl::OnTreeNotify)
ON_NOTIFY_REFLECT_EX(TVN_BEGINDRAG, &CQ_MyTreeCtrl::OnTreeNotify)
ON_NOTIFY_REFLECT_EX(TVN_KEYDOWN, &CQ_MyTreeCtrl::OnTreeNotify)
ON_NOTIFY_REFLECT_EX(TVN_DELETEITEM, &CQ_MyTreeCtrl::OnDeleteItem)
ON_WM_LBUTTONUP()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

MSXML2::IXMLDOMElementPtr CQ_MyTreeCtrl::xo_GetItemData(HTREEITEM hItem) const {
    const auto found = m_elements.find(hItem);
    // An item without an entry gives a null element, and the lookup adds none.
    return found == m_elements.end() ? MSXML2::IXMLDOMElementPtr() : found->second;
}

void CQ_MyTreeCtrl::v_SetItemData(HTREEITEM hItem, MSXML2::IXMLDOMElementPtr xoElement) {
    if (hItem) {
        m_elements[hItem] = xoElement;
    }
}

BOOL CQ_MyTreeCtrl::OnTreeNotify(NMHDR* pHeader, LRESULT* pResult) {
    if (m_pHandler) {
        m_pHandler->v_OnTreeNotify(pHeader, pResult);
    }
    // FALSE lets the reflected notification go on to the parent window as well.
    return FALSE;
}

BOOL CQ_MyTreeCtrl::OnDeleteItem(NMHDR* pHeader, LRESULT*) {
    // TVN_DELETEITEM names the dying item in itemOld. Erasing the entry keeps a later item with
    // the same handle value from finding the old element.
    m_elements.erase(reinterpret_cast<NMTREEVIEW*>(pHeader)->itemOld.hItem);
    return FALSE;
}

void CQ_MyTreeCtrl::OnContextMenu(CWnd*, POINT point) {
    if (m_pHandler) {
        m_pHandler->v_OnContextMenu(point);
    }
}

void CQ_MyTreeCtrl::OnLButtonUp(UINT, POINT point) {
    if (m_pHandler) {
        m_pHandler->v_OnDrop(point);
    }
}
