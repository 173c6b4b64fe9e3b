#pragma once
// The wizard library's tree control: a tree view whose every item carries an XML element, the
// item's data (its field's name, node type and formatting attributes). It hands the tree's
// notifications to the tree handler that works it (its page still sees them too) and forgets
// an item's element when the item goes.

#include <mfc/treectrl.h>
#include <msxml/msxml.h>

#include <unordered_map>

class CQ_TreeHandler;

class CQ_MyTreeCtrl : public CTreeCtrl {
public:
    CQ_MyTreeCtrl();
    ~CQ_MyTreeCtrl() override;

    // The handler that receives the tree's notifications (none: the tree only shows).
    void v_SetTreeHandler(CQ_TreeHandler* pHandler) { m_pHandler = pHandler; }

    HTREEITEM n_GetRootItem() const { return GetRootItem(); }
    HTREEITEM n_GetSelectedItem() const { return GetSelectedItem(); }
    UINT n_GetCount() const { return GetCount(); }
    void v_SelectItem(HTREEITEM hItem) { SelectItem(hItem); }
    void v_SetCheck(HTREEITEM hItem, BOOL bCheck) { SetCheck(hItem, bCheck); }
    BOOL b_GetCheck(HTREEITEM hItem) const { return GetCheck(hItem); }

    // The item's element; empty for no item or an item without one.
    MSXML2::IXMLDOMElementPtr xo_GetItemData(HTREEITEM hItem) const;
    void v_SetItemData(HTREEITEM hItem, MSXML2::IXMLDOMElementPtr xoElement);

protected:
    afx_msg BOOL OnTreeNotify(NMHDR* pHeader, LRESULT* pResult);
    afx_msg BOOL OnDeleteItem(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnLButtonUp(UINT nFlags, POINT point);
    afx_msg void OnContextMenu(CWnd* pWnd, POINT point);

    DECLARE_MESSAGE_MAP()

private:
    CQ_TreeHandler* m_pHandler = nullptr;
    std::unordered_map<HTREEITEM, MSXML2::IXMLDOMElementPtr> m_elements;
};
