#pragma once
// The wizard library's field-tree handler. Made with its default constructor it shows no tree
// and only holds a kernel object of the product (LXC::ILxCommon), which pages that need the
// termbase's indexes and locales, and the engine, use. A handler that shows a field tree
// (the field selection and custom format pages) is made on its tree control instead, and its
// page creates the kernel object into rxo_GetKernel itself.
//
// The field tree's XML form is a "Tree" element holding "Node" elements nested by level. Each
// tree item carries one "Node" element with the node's attributes (its children stand in the
// tree control), and co_GetDataXML builds the form again from the items in tree order.
//
// What the user may do with the tree is set by the flags; without any the tree only shows
// the items, lets them be selected and, where the tree has check boxes, ticked. The handler
// tells its page of every edit through the page's tree slots (CQ_PageBase).

#include <basis/CQ_Forum.h>
#include <basis/CQ_String.h>
#include <basis/CQ_UString.h>
#include <lxproduct/ILxCommon.h>
#include <lxwizard/CQ_MyTreeCtrl.h>
#include <mfc/imagelist.h>
#include <msxml/msxml.h>

#include <vector>

class CQ_PageBase;

class CQ_TreeHandler : public CQ_Forum {
public:
    // The tree gets check boxes (v_InitTreeIcons gives them to a tree without the style).
    static constexpr UINT snc_CheckBoxes = 0x0001;
    // A right click offers the termbase definition's fields that fit the clicked item's level
    // and adds the chosen one as the item's last child.
    static constexpr UINT snc_AddFields = 0x0008;
    // A right click offers to delete the item (never the concept level); so does the Delete key.
    static constexpr UINT snc_DeleteItems = 0x0100;
    // An item dragged onto another item of its level moves to that item's place.
    static constexpr UINT snc_MoveItems = 0x0200;
    // The added fields include the logical fields Any Index and Any Field.
    static constexpr UINT snc_LogicalFields = 0x0400;
    // The languages offered include the source and target placeholders.
    static constexpr UINT snc_Placeholders = 0x0800;
    // All of them: the field selection page's tree.
    static constexpr UINT snc_FieldSelection = snc_CheckBoxes | snc_AddFields | snc_DeleteItems |
                                               snc_MoveItems | snc_LogicalFields | snc_Placeholders;

    // Creates the kernel object (class LXC::LxCommon, in-process). When it cannot be created
    // the handler holds none, and the first call on rxo_GetKernel's pointer raises E_POINTER.
    CQ_TreeHandler();
    // Works pTree for pPage; neither is owned, both outlive the handler.
    CQ_TreeHandler(CQ_MyTreeCtrl* pTree, UINT nFlags, CQ_PageBase* pPage);
    ~CQ_TreeHandler() override;

    LXC::ILxCommonPtr& rxo_GetKernel() { return m_xoKernel; }
    UINT n_GetFlags() const { return m_nFlags; }

    // The item images, one for each node type, and the check boxes the flags ask for. Once the
    // tree's window exists.
    void v_InitTreeIcons();

    // The fields the right click offers: the termbase definition as the termbase-definition
    // object answers it (its indexes, and the fields of the concept, language and term level).
    void v_SetTermbaseDefinition(const CQ_String& coDefinition);

    // Builds the tree anew from the field tree's XML form; a text that is empty or not
    // well-formed leaves the tree empty. Items show their "Name", their image and, with check
    // boxes, their "Check" flag (a missing one counts as checked); every item is open.
    void v_RefreshTree(const CQ_String& coTreeXml);

    // Brings the check boxes and the items' "Check" flags together, for hItem and everything
    // below it. nToItems 1 writes each check box into its item's "Check" ("1" or "0"); 0 shows
    // each item's "Check" in its check box. nWithBranch 1 makes an unchecked item count for its
    // whole branch: on the side written, everything below it ends up unchecked too. The side
    // read stays as it was.
    void v_RefreshCheckStateFromTree(HTREEITEM hItem, int nToItems, int nWithBranch);

    // The tree in its XML form ("<Tree/>" for an empty tree).
    CQ_UString co_GetDataXML() const;

    // Adds an item as the last child of hParent (null: at the top) when the page's
    // vb_OnBeforeInsertItem lets it, with an element holding "Name", "NodeType", "Level" (the
    // entry level it stands on: "0" concept, "1" language, "2" term), "Element" (the entry's
    // element it stands for, "*" for the whole entry) and, when not empty, "Locale"; then the
    // page's vv_AddedChild gets the new item.
    void v_AddItemChild(const CQ_UString& coName, int nNodeType, HTREEITEM hParent,
                        const CQ_UString& coLevel, const CQ_UString& coElement,
                        const CQ_UString& coLocale);

    // Deletes the item with its branch when the page's vb_OnDeleteItem lets it; then the page's
    // vv_RemovedChild gets the item's former parent (null at the top).
    void v_DeleteItem(HTREEITEM hItem);
    // Moves the item with its branch to the place of hTarget, another child of the same
    // parent: after it when the item stood before it, else before it. Nothing else moves.
    void v_MoveItem(HTREEITEM hItem, HTREEITEM hTarget);

    // The tree control's notifications and the end of a drag (client coordinates).
    void v_OnTreeNotify(NMHDR* pHeader, LRESULT* pResult);
    void v_OnDrop(POINT point);
    // WM_CONTEXTMENU of the tree: the field menu of the item at the screen point, or, for a
    // key (-1, -1), of the selected item (the first one when none is), below its text.
    void v_OnContextMenu(POINT point);

    // One entry of the right click's menu: a field that fits under an item.
    struct CQ_FieldOffer {
        CQ_UString coName;
        int nNodeType = 0;
        CQ_UString coLevel;
        CQ_UString coElement;
        CQ_UString coLocale;
    };
    // The fields that fit under an item of that node type, in menu order; an empty offer stands
    // for a separator.
    std::vector<CQ_FieldOffer> vco_GetFieldOffers(int nNodeType) const;

private:
    struct CQ_Index {
        CQ_UString coName;
        CQ_UString coLocale;
    };

    // A right click: the menu of the item under the pointer.
    void v_ShowContextMenu();
    void v_ShowContextMenuAt(POINT screen);
    // The field menu of the item, at the screen point; the item is highlighted while the menu
    // is open, so the user sees which item it acts on.
    void v_ShowItemMenu(HTREEITEM hItem, POINT screen);
    HTREEITEM h_InsertItem(MSXML2::IXMLDOMElementPtr xoElement, HTREEITEM hParent,
                           HTREEITEM hInsertAfter);
    void v_ReadNodes(MSXML2::IXMLDOMNodePtr xoParent, HTREEITEM hParent);
    void v_AppendNodes(MSXML2::IXMLDOMElementPtr xoParent, HTREEITEM hParent) const;
    HTREEITEM h_CopyBranch(HTREEITEM hItem, HTREEITEM hParent, HTREEITEM hInsertAfter);
    void v_ExpandAll(HTREEITEM hItem);

    LXC::ILxCommonPtr m_xoKernel;
    CQ_MyTreeCtrl* m_pTree = nullptr;
    UINT m_nFlags = 0;
    CQ_PageBase* m_pPage = nullptr;
    // Owns the items' elements.
    MSXML2::IXMLDOMDocument2Ptr m_xoNodes;
    CImageList m_images;
    HTREEITEM m_hDragged = nullptr;
    std::vector<CQ_Index> m_aoIndexes;
    std::vector<CQ_UString> m_aoFields[3];  // concept, language and term level
};
