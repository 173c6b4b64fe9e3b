#pragma once
// Tree views ("SysTreeView32"): items with a text, an image from the tree's image list, a
// check box (TVS_CHECKBOXES) and a pointer-sized item data, nested to any depth.
//
// Item handles are never reused: a handle of a deleted item stays invalid, and every call with
// it fails (answers FALSE, nullptr or an empty text) instead of touching another item.
//
// The tree tells its parent what the user does with WM_NOTIFY, as Windows does:
// - NM_CLICK on a left click and NM_RCLICK on a right click (when the button is released;
//   a click on a check box notifies before the box changes), NM_DBLCLK;
// - TVN_SELCHANGING and TVN_SELCHANGED (NMTREEVIEW: itemOld, itemNew, action) around every
//   change of the selected item, by the user or by SelectItem; a nonzero answer to
//   TVN_SELCHANGING keeps the old selection;
// - TVN_KEYDOWN (NMTVKEYDOWN) for each key pressed in the tree; Shift+F10 and the Menu key then
//   send WM_CONTEXTMENU (lParam (-1, -1)) to the tree's own window, which passes it to the
//   parent unless it shows a menu itself;
// - TVN_BEGINDRAG (unless TVS_DISABLEDRAGDROP) when the user starts to drag an item with the
//   left button; the moves that follow and the release reach the tree's own window as
//   WM_MOUSEMOVE and WM_LBUTTONUP (client coordinates), as with a captured mouse;
// - TVN_DELETEITEM (itemOld) for every item that goes, also with DeleteAllItems.
// Items inserted, changed or deleted by code notify nothing else. A right click does not
// select; GetMessagePos answers where it happened.

#include <mfc/window.h>

#include <string>

// A tree item; opaque.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

class CImageList;

// Places for InsertItem's hInsertAfter, and the parent of top-level items.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<INT_PTR>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<INT_PTR>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<INT_PTR>(-0x0FFFE));

// Expand codes.
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;

// Item states (GetItemState).
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
// The check box's state image: 1 cleared, 2 checked, shifted by 12.
inline constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;

// Image lists of SetImageList.
inline constexpr int TVSIL_NORMAL = 0;

// HitTest flags.
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;

// Notifications (WM_NOTIFY).
inline constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
inline constexpr UINT TVN_SELCHANGING = TVN_FIRST - 50;
inline constexpr UINT TVN_SELCHANGED = TVN_FIRST - 51;
inline constexpr UINT TVN_BEGINDRAG = TVN_FIRST - 56;
inline constexpr UINT TVN_DELETEITEM = TVN_FIRST - 58;
inline constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;

// The action of TVN_SELCHANGING and TVN_SELCHANGED.
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

// Item masks of TVITEM.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;

// Virtual keys of TVN_KEYDOWN.
inline constexpr WORD VK_RETURN = 0x0D;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_SPACE = 0x20;
inline constexpr WORD VK_END = 0x23;
inline constexpr WORD VK_HOME = 0x24;
inline constexpr WORD VK_LEFT = 0x25;
inline constexpr WORD VK_UP = 0x26;
inline constexpr WORD VK_RIGHT = 0x27;
inline constexpr WORD VK_DOWN = 0x28;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_F2 = 0x71;
inline constexpr WORD VK_F10 = 0x79;
inline constexpr WORD VK_APPS = 0x5D;  // the Menu key

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    LPARAM lParam = 0;
};

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;  // client coordinates
};

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

class CTreeCtrl : public CWnd {
public:
    // hInsertAfter: TVI_FIRST, TVI_LAST or a child of hParent. Answers nullptr when the parent
    // or the place is no item of this tree.
    HTREEITEM InsertItem(const char16_t* text, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(const char16_t* text, int nImage, int nSelectedImage,
                         HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    // Deletes the item with its children; a deleted selection leaves none selected.
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();

    // The number of items of the whole tree.
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;

    // Selects the item (nullptr: none) with TVN_SELCHANGING and TVN_SELCHANGED (action
    // TVC_UNKNOWN); selecting the selected item notifies nothing. The item's parents open.
    BOOL SelectItem(HTREEITEM hItem);
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    // Highlights the item (nullptr: none) as the one an action is about, drawn as selected in
    // place of the selection, which stays; nothing is notified.
    BOOL SelectDropTarget(HTREEITEM hItem);
    HTREEITEM GetDropHilightItem() const;

    std::u16string GetItemText(HTREEITEM hItem) const;
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    // Check boxes of a tree with TVS_CHECKBOXES (the style may be added after the window was
    // made, with ModifyStyle); other trees answer FALSE and keep no state.
    BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);

    // The item's rectangle in client coordinates (bTextOnly: its text only); FALSE for an item
    // that is not shown (inside a closed parent).
    BOOL GetItemRect(HTREEITEM hItem, RECT* rect, BOOL bTextOnly) const;
    HTREEITEM HitTest(POINT pt, UINT* pFlags = nullptr) const;

    // The images of items; the tree does not own the list, which must outlive its use.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
};
