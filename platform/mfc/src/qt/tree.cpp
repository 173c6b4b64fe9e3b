// Tree views: a tree widget whose items are addressed by handles that are never reused, with
// the selection, check boxes, clicks, keys and drags of a Windows tree view and its
// notifications. The selection is the control's own (m_selected); Qt's current item only shows
// it, so no change happens without its TVN_SELCHANGING and TVN_SELCHANGED.
#include <mfc/imagelist.h>
#include <mfc/styles.h>
#include <mfc/treectrl.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "controls.h"
#include "tree_impl.h"

namespace lxmfc {
namespace {

// Roles for what an item carries besides its text, all in column 0. The image indices are kept so
// that icons can be rebuilt when the image list changes.
constexpr int kHandleRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;
constexpr int kSelectedImageRole = Qt::UserRole + 4;

using HandleId = std::uintptr_t;

// A handle is a number in the form of a pointer and is not dereferenced. A stale one therefore
// just fails the lookup in TreeView::Item.
HandleId IdOf(HTREEITEM hItem) {
    return reinterpret_cast<HandleId>(hItem);
}

HTREEITEM HandleOf(HandleId id) {
    return reinterpret_cast<HTREEITEM>(id);
}

// Lays an item out as it is painted, so that clicks land where a person sees the parts.
class ItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::initStyleOption;
    using QStyledItemDelegate::QStyledItemDelegate;
};

// The virtual key of a Qt key, as TVN_KEYDOWN reports it; 0 for a key without one here.
WORD VirtualKey(int key) {
    // Qt numbers the letters in a row, and Windows' virtual keys for letters are their capital
    // ASCII codes: Key_C is 2 past Key_A and gives 'C'. The digits work the same way.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<WORD>('A' + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<WORD>('0' + (key - Qt::Key_0));
    }
    static constexpr std::pair<int, WORD> kKeys[] = {
        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},   {Qt::Key_Up, VK_UP},         {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Left, VK_LEFT},     {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Home, VK_HOME},
        {Qt::Key_End, VK_END},       {Qt::Key_Delete, VK_DELETE}, {Qt::Key_F2, VK_F2},
        {Qt::Key_F10, VK_F10},       {Qt::Key_Menu, VK_APPS}};
    for (const auto& [qtKey, virtualKey] : kKeys) {
        if (qtKey == key) {
            return virtualKey;
        }
    }
    return 0;
}

// QTreeWidget owns the items and m_items finds them by handle, so Insert and Delete must keep the
// two in step. The mouse and key handlers do not call Qt's own, which would change the selection
// without asking. Notices run the parent's code at once, and that code may delete items or this
// control. So code that goes on after a notice checks a QPointer and looks its items up again by
// handle.
class TreeView : public QTreeWidget, public ControlWidget {
public:
    TreeView(HWND__& window, QWidget* parent)
        : QTreeWidget(parent), m_window(window), m_delegate(new ItemDelegate(this)) {
        // These settings turn off what Qt would do by itself, such as editing, dragging and
        // expanding on a double click; the event handlers below do their part and send the
        // notices.
        setHeaderHidden(true);
        setColumnCount(1);
        setItemDelegate(m_delegate);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setExpandsOnDoubleClick(false);
        setDragEnabled(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        // Called from a constructor, this runs TreeView's own version. There are no items yet, so
        // it just sets the root decoration.
        StyleChanged();
    }

    void SetWindowText(const QString& text) override { m_text = text; }
    QString WindowText() const override { return m_text; }

    void StyleChanged() override {
        setRootIsDecorated((m_window.style & (TVS_LINESATROOT | TVS_HASBUTTONS)) != 0);
        for (const auto& [id, item] : m_items) {
            // Reached for each item when the style changes. Switching boxes on keeps a state an
            // item already has; switching them off removes the state, so boxes switched on again
            // later start unchecked.
            if (HasCheckBoxes()) {
                if (!item->data(0, Qt::CheckStateRole).isValid()) {
                    item->setData(0, Qt::CheckStateRole, Qt::Unchecked);
                }
            } else {
                item->setData(0, Qt::CheckStateRole, QVariant());
            }
        }
    }

    bool HasCheckBoxes() const { return (m_window.style & TVS_CHECKBOXES) != 0; }

    // --- items

    QTreeWidgetItem* Item(HTREEITEM hItem) const {
        // Null is not found either, since handles start at 1.
        const auto found = m_items.find(IdOf(hItem));
        return found == m_items.end() ? nullptr : found->second;
    }

    static HTREEITEM Handle(const QTreeWidgetItem* item) {
        return item ? HandleOf(static_cast<HandleId>(item->data(0, kHandleRole).toULongLong()))
                    : nullptr;
    }

    // The parent for InsertItem: the invisible root for TVI_ROOT.
    QTreeWidgetItem* Parent(HTREEITEM hParent) const {
        // Null counts as the root too. A stale handle gives null instead of the root, so that an
        // insertion under a deleted parent fails and does not land at the top level.
        if (hParent == TVI_ROOT || hParent == nullptr) {
            return invisibleRootItem();
        }
        return Item(hParent);
    }

    // Answers null, with nothing inserted, when the parent is gone or hInsertAfter is not a direct
    // child of it.
    HTREEITEM Insert(const QString& text, int nImage, int nSelectedImage, HTREEITEM hParent,
                     HTREEITEM hInsertAfter) {
        QTreeWidgetItem* parent = Parent(hParent);
        if (!parent) {
            return nullptr;
        }
        // The default is to append. With children A, B and C, inserting after B gives index 1 + 1
        // = 2, which is before C.
        int index = parent->childCount();
        if (hInsertAfter == TVI_FIRST) {
            index = 0;
        } else if (hInsertAfter != TVI_LAST && hInsertAfter != nullptr) {
            QTreeWidgetItem* after = Item(hInsertAfter);
            const int at = after ? parent->indexOfChild(after) : -1;
            if (at < 0) {
                return nullptr;
            }
            index = at + 1;
        }
        auto* item = new QTreeWidgetItem();
        // The counter just goes up, so the handle of a deleted item cannot come to mean a new one.
        const HandleId id = m_nextHandle++;
        item->setText(0, text);
        // The item is not user-checkable for Qt; the box is changed by SetChecked alone.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setData(0, kHandleRole, QVariant::fromValue<qulonglong>(id));
        item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
        if (HasCheckBoxes()) {
            item->setData(0, Qt::CheckStateRole, Qt::Unchecked);
        }
        parent->insertChild(index, item);
        m_items.emplace(id, item);
        SetImages(item, nImage, nSelectedImage);
        return HandleOf(id);
    }

    // Works in two passes: first TVN_DELETEITEM goes out for the whole branch while its items
    // still exist, then the branch is removed. True also when a handler deleted the item or the
    // whole control meanwhile.
    bool Delete(HTREEITEM hItem) {
        QTreeWidgetItem* item = Item(hItem);
        if (!item) {
            return false;
        }
        std::vector<HTREEITEM> doomed;
        CollectBranch(item, doomed);
        const QPointer<TreeView> alive(this);
        for (HTREEITEM hDoomed : doomed) {
            QTreeWidgetItem* going = Item(hDoomed);
            // A handler for an earlier notice may already have deleted this one.
            if (!going) {
                continue;
            }
            NMTREEVIEW notice;
            FillItem(notice.itemOld, going);
            Notify(TVN_DELETEITEM, notice.hdr);
            if (!alive) {
                return true;
            }
        }
        // The pointer from before the notices may dangle by now, so the item is looked up again.
        item = Item(hItem);
        if (!item) {
            return true;
        }
        // Collected afresh, because handlers may have added items to the branch or taken some
        // away.
        doomed.clear();
        CollectBranch(item, doomed);
        for (HTREEITEM hDoomed : doomed) {
            // Handles leave the map before the items are freed, so the map holds no pointer to a
            // freed item. Deleting the selected item leaves nothing selected.
            m_items.erase(IdOf(hDoomed));
            if (IdOf(hDoomed) == m_selected) {
                m_selected = 0;
            }
        }
        // Takes the item out of the tree and frees its children with it.
        delete item;
        // Qt may have moved its current item to a neighbour on removal, so it is set back to what
        // m_selected says.
        ShowSelection();
        return true;
    }

    void DeleteAll() {
        while (topLevelItemCount() > 0) {
            const int before = topLevelItemCount();
            Delete(Handle(topLevelItem(0)));
            // Ends the loop when a deletion did not shrink the top level, for instance because a
            // TVN_DELETEITEM handler inserted a new item; otherwise it could run forever.
            if (topLevelItemCount() >= before) {
                break;
            }
        }
    }

    UINT Count() const { return static_cast<UINT>(m_items.size()); }

    HTREEITEM Selected() const {
        return Item(HandleOf(m_selected)) ? HandleOf(m_selected) : nullptr;
    }

    // Delete does not reset m_dropTarget. The lookup here makes a deleted target count as none.
    HTREEITEM DropTarget() const {
        return Item(HandleOf(m_dropTarget)) ? HandleOf(m_dropTarget) : nullptr;
    }

    // Null takes the highlight away, and the selection shows again.
    void SetDropTarget(HTREEITEM hItem) {
        m_dropTarget = IdOf(hItem);
        ShowSelection();
    }

    // Changes the selection with the notifications; false when TVN_SELCHANGING refused it.
    bool Select(QTreeWidgetItem* item, UINT action) {
        const HTREEITEM hNew = Handle(item);
        const HTREEITEM hOld = Selected();
        // Selecting what is already selected succeeds without any notice.
        if (hNew == hOld) {
            return true;
        }
        NMTREEVIEW notice;
        notice.action = action;
        FillItem(notice.itemOld, Item(hOld));
        FillItem(notice.itemNew, item);
        const QPointer<TreeView> alive(this);
        // The order matters: the notice is sent first, and only then does the QPointer tell
        // whether the control survived it.
        if (Notify(TVN_SELCHANGING, notice.hdr) != 0 || !alive) {
            return false;
        }
        // The parent may have deleted either item meanwhile.
        item = Item(hNew);
        if (hNew && !item) {
            return false;
        }
        // Set before anything is shown or told, so that State and Selected already answer the new
        // selection in the TVN_SELCHANGED handler.
        m_selected = IdOf(hNew);
        if (item) {
            // The ancestors are opened first, as an item under a collapsed parent has no place to
            // scroll to.
            for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
                up->setExpanded(true);
            }
            scrollToItem(item);
        }
        ShowSelection();
        // Filled again because the states have changed: TVIS_SELECTED has moved from the old item
        // to the new one. An old item deleted meanwhile gives an empty structure.
        FillItem(notice.itemOld, Item(hOld));
        FillItem(notice.itemNew, item);
        Notify(TVN_SELCHANGED, notice.hdr);
        return true;
    }

    bool Checked(const QTreeWidgetItem* item) const {
        return HasCheckBoxes() && item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    // Changes the box without a notice, and does nothing when the tree has no check boxes.
    void SetChecked(QTreeWidgetItem* item, bool bChecked) {
        if (HasCheckBoxes()) {
            item->setData(0, Qt::CheckStateRole, bChecked ? Qt::Checked : Qt::Unchecked);
        }
    }

    // The indices are stored even if no icon can be made of them yet; SetImageList uses them
    // later.
    void SetImages(QTreeWidgetItem* item, int nImage, int nSelectedImage) {
        item->setData(0, kImageRole, nImage);
        item->setData(0, kSelectedImageRole, nSelectedImage);
        item->setIcon(0, Icon(nImage, nSelectedImage));
    }

    // The list is borrowed, not owned: the caller must keep it alive as long as it is set here,
    // since later insertions read from it.
    CImageList* SetImageList(CImageList* pImageList) {
        CImageList* previous = m_imageList;
        m_imageList = pImageList;
        if (m_imageList && m_imageList->Width() > 0) {
            setIconSize(QSize(m_imageList->Width(), m_imageList->Height()));
        }
        // Icons hold copies of the pictures, so each one has to be made again from the stored
        // indices.
        for (const auto& [id, item] : m_items) {
            item->setIcon(0, Icon(item->data(0, kImageRole).toInt(),
                                  item->data(0, kSelectedImageRole).toInt()));
        }
        return previous;
    }

    CImageList* ImageList() const { return m_imageList; }

    // Without an item the structure is all zero, which is how a notice says that there is no old
    // or no new item.
    void FillItem(TVITEM& tv, const QTreeWidgetItem* item) const {
        tv = TVITEM{};
        if (!item) {
            return;
        }
        tv.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tv.hItem = Handle(item);
        tv.lParam = static_cast<LPARAM>(item->data(0, kDataRole).toULongLong());
        tv.iImage = item->data(0, kImageRole).toInt();
        tv.iSelectedImage = item->data(0, kSelectedImageRole).toInt();
        tv.state = State(item);
        tv.stateMask = 0xFFFFFFFFu;
    }

    UINT State(const QTreeWidgetItem* item) const {
        UINT state = 0;
        if (IdOf(Handle(item)) == m_selected) {
            state |= TVIS_SELECTED;
        }
        if (IdOf(Handle(item)) == m_dropTarget) {
            state |= TVIS_DROPHILITED;
        }
        if (item->isExpanded()) {
            state |= TVIS_EXPANDED;
        }
        if (HasCheckBoxes()) {
            // The state image index sits in bits 12 to 15, 1 for an empty box and 2 for a checked
            // one: 0x1000 or 0x2000.
            state |= (Checked(item) ? 2u : 1u) << 12;
        }
        return state;
    }

    // --- places (viewport coordinates; the control's client coordinates are the widget's)

    QStyleOptionViewItem ItemOption(QTreeWidgetItem* item) const {
        // Built in the steps that painting uses: the view's defaults, the item's row, then the
        // delegate's additions for text, icon and check box. The style can then tell where each
        // part lies.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualItemRect(item);
        m_delegate->initStyleOption(&option, indexFromItem(item));
        return option;
    }

    QRect CheckRect(QTreeWidgetItem* item) const {
        // The empty rectangle contains no point, so HitTestViewport finds no box in a tree without
        // them.
        if (!HasCheckBoxes()) {
            return {};
        }
        const QStyleOptionViewItem option = ItemOption(item);
        return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    }

    // This is the room for the text, which can be wider than the text itself; callers that need
    // the label's width measure the string.
    QRect TextRect(QTreeWidgetItem* item) const {
        const QStyleOptionViewItem option = ItemOption(item);
        return style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    }

    QRect IconRect(QTreeWidgetItem* item) const {
        const QStyleOptionViewItem option = ItemOption(item);
        return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    }

    // Goes through the row from left to right, so a later test can rely on the earlier parts being
    // ruled out. Outside any item the result is null with TVHT_NOWHERE.
    HTREEITEM HitTestViewport(const QPoint& pos, UINT* pFlags) const {
        UINT flags = TVHT_NOWHERE;
        QTreeWidgetItem* item = itemAt(pos);
        if (item) {
            const QRect row = visualItemRect(item);
            // The row's rectangle starts after the indentation. With a left edge of 40 and an
            // indentation of 20, x = 25 is the button of an item with children, and x = 10 is
            // plain indent.
            if (pos.x() < row.left()) {
                flags = item->childCount() > 0 && pos.x() >= row.left() - indentation()
                            ? TVHT_ONITEMBUTTON
                            : TVHT_ONITEMINDENT;
            } else if (CheckRect(item).contains(pos)) {
                flags = TVHT_ONITEMSTATEICON;
            } else if (!item->icon(0).isNull() && IconRect(item).contains(pos)) {
                flags = TVHT_ONITEMICON;
            } else if (pos.x() <=
                       TextRect(item).left() + fontMetrics().horizontalAdvance(item->text(0)) + 4) {
                // The label ends 4 pixels after its text: for text starting at 30 and 50 wide, x =
                // 84 still hits it and x = 85 is to its right.
                flags = TVHT_ONITEMLABEL;
            } else {
                flags = TVHT_ONITEMRIGHT;
            }
        }
        if (pFlags) {
            *pFlags = flags;
        }
        return Handle(item);
    }

    // The viewport lies inside the control's frame. With a frame one pixel wide, viewport point
    // (5, 5) is client point (6, 6).
    QPoint ToClient(const QPoint& viewportPos) const { return viewportPos + viewport()->pos(); }
    QPoint FromClient(const QPoint& client) const { return client - viewport()->pos(); }

    bool Points(HTREEITEM hItem, TreeItemPoints& points) {
        QTreeWidgetItem* item = Item(hItem);
        // An item under a collapsed parent has an empty rectangle and so no points to give.
        if (!item || visualItemRect(item).isEmpty()) {
            return false;
        }
        points.viewport = viewport();
        const QRect text = TextRect(item);
        const int width = qMin(text.width(), fontMetrics().horizontalAdvance(item->text(0)));
        // The middle of the written text, not of its room: a text 50 wide in a room of 200 gives
        // 25 from the left. An empty text still gives a point one pixel in.
        points.label = QPoint(text.left() + qMax(1, width / 2), text.center().y());
        points.checkBox = HasCheckBoxes() ? CheckRect(item).center() : QPoint();
        return true;
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        SetMessagePos(event->globalPosition().toPoint());
        setFocus(Qt::MouseFocusReason);
        const QPoint pos = event->position().toPoint();
        m_onCheckBox = false;
        m_dragging = false;
        UINT flags = 0;
        const HTREEITEM hItem = HitTestViewport(pos, &flags);
        // Stays 0 for other buttons and for empty space, so that no drag can start from such a
        // press.
        m_pressed = event->button() == Qt::LeftButton ? IdOf(hItem) : 0;
        m_pressPos = pos;
        QTreeWidgetItem* item = Item(hItem);
        if (!item || event->button() != Qt::LeftButton) {
            return;
        }
        if (flags & TVHT_ONITEMSTATEICON) {
            // A press on the box does not select the item; the box itself changes on release.
            m_onCheckBox = true;
        } else if (flags & (TVHT_ONITEMBUTTON | TVHT_ONITEMINDENT)) {
            if (flags & TVHT_ONITEMBUTTON) {
                item->setExpanded(!item->isExpanded());
            }
            // Forgets the item, so that dragging from the button or the indentation starts
            // nothing.
            m_pressed = 0;
        } else {
            // Kept as the last step, since the notices it sends may destroy the control.
            Select(item, TVC_BYMOUSE);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        SetMessagePos(event->globalPosition().toPoint());
        if (!(event->buttons() & Qt::LeftButton)) {
            return;
        }
        const QPoint pos = event->position().toPoint();
        const QPointer<TreeView> alive(this);
        // A drag starts once the pointer is far enough from the press: from (10, 10) to (16, 14)
        // is 6 + 4 = 10, enough for a start distance of 10.
        if (m_pressed && !m_onCheckBox && !m_dragging && !(m_window.style & TVS_DISABLEDRAGDROP) &&
            (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            if (QTreeWidgetItem* item = Item(HandleOf(m_pressed))) {
                // Set before the notice, so that moves handled while it runs do not begin the drag
                // again.
                m_dragging = true;
                NMTREEVIEW notice;
                notice.action = 0;
                FillItem(notice.itemNew, item);
                // The notice gives the point where the button went down, not where the pointer is
                // now.
                const QPoint start = ToClient(m_pressPos);
                notice.ptDrag = POINT{start.x(), start.y()};
                Notify(TVN_BEGINDRAG, notice.hdr);
                if (!alive) {
                    return;
                }
            }
        }
        const QPoint client = ToClient(pos);
        // Sent for every move with the left button down, drag or not, and after TVN_BEGINDRAG, so
        // a handler that started a drag there gets this move as well.
        m_window.Dispatch(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x(), client.y()));
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        SetMessagePos(event->globalPosition().toPoint());
        const QPoint pos = event->position().toPoint();
        const QPointer<TreeView> alive(this);
        if (event->button() == Qt::RightButton) {
            NMHDR header;
            Notify(NM_RCLICK, header);
            return;
        }
        if (event->button() != Qt::LeftButton) {
            return;
        }
        // Copied and reset before any message goes out: a handler may destroy the control or bring
        // further mouse events, which must find a clean state.
        const bool dragged = m_dragging;
        const bool onCheckBox = m_onCheckBox;
        const HandleId pressed = m_pressed;
        m_dragging = false;
        m_onCheckBox = false;
        m_pressed = 0;
        const QPoint client = ToClient(pos);
        m_window.Dispatch(WM_LBUTTONUP, 0, MAKELPARAM(client.x(), client.y()));
        // The release that ends a drag is not a click.
        if (!alive || dragged) {
            return;
        }
        NMHDR header;
        Notify(NM_CLICK, header);
        if (!alive || !onCheckBox) {
            return;
        }
        // As on Windows, the box changes after the click was told.
        UINT flags = 0;
        // Tested again because the pointer may have left the box and the handlers may have changed
        // the tree. The box changes only if press and release hit the same item's box.
        if (HitTestViewport(pos, &flags) == HandleOf(pressed) && (flags & TVHT_ONITEMSTATEICON)) {
            if (QTreeWidgetItem* item = Item(HandleOf(pressed))) {
                SetChecked(item, !Checked(item));
            }
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        SetMessagePos(event->globalPosition().toPoint());
        if (event->button() != Qt::LeftButton) {
            return;
        }
        const QPointer<TreeView> alive(this);
        NMHDR header;
        const LRESULT handled = Notify(NM_DBLCLK, header);
        // A nonzero answer means that the parent dealt with the double click, so the item is not
        // opened or closed.
        if (!alive || handled != 0) {
            return;
        }
        UINT flags = 0;
        if (QTreeWidgetItem* item = Item(HitTestViewport(event->position().toPoint(), &flags))) {
            if ((flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) && item->childCount() > 0) {
                item->setExpanded(!item->isExpanded());
            }
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        // The parent hears of every key before the tree acts on it, with 0 for keys that
        // VirtualKey does not know. Its answer is not used.
        const QPointer<TreeView> alive(this);
        NMTVKEYDOWN notice;
        notice.wVKey = VirtualKey(event->key());
        Notify(TVN_KEYDOWN, notice.hdr);
        if (!alive) {
            return;
        }
        if (event->key() == Qt::Key_Menu ||
            (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
            // The keys of the context menu: the window (or its parent) shows it.
            m_window.Dispatch(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(&m_window),
                              MAKELPARAM(-1, -1));
            return;
        }
        // Taken from the tree's own selection, as Qt's current item may be the drop target
        // instead.
        QTreeWidgetItem* current = Item(Selected());
        QTreeWidgetItem* target = nullptr;
        switch (event->key()) {
            case Qt::Key_Up:
                // With nothing selected the first item is taken. Above the first item there is
                // none, so the target stays null and nothing happens.
                target = current ? itemAbove(current) : topLevelItem(0);
                break;
            case Qt::Key_Down:
                target = current ? itemBelow(current) : topLevelItem(0);
                break;
            case Qt::Key_Home:
                target = topLevelItem(0);
                break;
            case Qt::Key_Left:
                // An open item is closed first; the next press moves to its parent. For a
                // top-level item the parent is null and the selection stays.
                if (current && current->isExpanded() && current->childCount() > 0) {
                    current->setExpanded(false);
                } else if (current) {
                    target = current->parent();
                }
                break;
            case Qt::Key_Right:
                // The reverse of Left: the first press opens the item, the next one goes to its
                // first child.
                if (current && current->childCount() > 0) {
                    if (!current->isExpanded()) {
                        current->setExpanded(true);
                    } else {
                        target = current->child(0);
                    }
                }
                break;
            case Qt::Key_Space:
                if (current) {
                    SetChecked(current, !Checked(current));
                }
                break;
            default:
                // Tab, Enter and Escape belong to the dialog.
                event->ignore();
                return;
        }
        if (target) {
            Select(target, TVC_BYKEYBOARD);
        }
    }

private:
    // The header is the first member of the larger notice structures, so the receiver can turn its
    // address back into the whole notice. The call returns after the parent has handled it, with
    // the parent's answer.
    LRESULT Notify(UINT code, NMHDR& header) {
        header.hwndFrom = &m_window;
        header.idFrom = static_cast<UINT_PTR>(m_window.id);
        header.code = code;
        if (!m_window.parent || m_window.dead) {
            // With nobody to ask the answer is 0, which Select takes as consent.
            return 0;
        }
        return m_window.parent->Dispatch(WM_NOTIFY, static_cast<WPARAM>(m_window.id),
                                         reinterpret_cast<LPARAM>(&header));
    }

    // The item and everything below it, children before their parent.
    static void CollectBranch(QTreeWidgetItem* item, std::vector<HTREEITEM>& branch) {
        // For A with children B and D, where B holds C, the order is C, B, D, A. Handles are
        // collected instead of pointers, since they can be checked after items were deleted.
        for (int i = 0; i < item->childCount(); ++i) {
            CollectBranch(item->child(i), branch);
        }
        branch.push_back(Handle(item));
    }

    // Makes Qt's current item follow the drop target if there is a live one, or else the
    // selection. It does not touch m_selected, so showing a target sends no notices.
    void ShowSelection() {
        if (QTreeWidgetItem* item =
                Item(DropTarget() ? HandleOf(m_dropTarget) : HandleOf(m_selected))) {
            setCurrentItem(item);
        } else {
            setCurrentItem(nullptr);
            clearSelection();
        }
    }

    QIcon Icon(int nImage, int nSelectedImage) const {
        // An index of -1 or past the end, or a missing list, means no picture.
        if (!m_imageList || nImage < 0 || nImage >= m_imageList->GetImageCount()) {
            return {};
        }
        const auto pixmap = [this](int n) {
            // The pixels lie row after row without gaps, so row y starts at y * width; with a
            // width of 16, row 2 starts at pixel 32. Copying by scan line leaves the layout of the
            // image's own rows to Qt.
            const std::vector<std::uint32_t> pixels = m_imageList->Image(n);
            QImage image(m_imageList->Width(), m_imageList->Height(), QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                std::memcpy(image.scanLine(y),
                            pixels.data() + static_cast<std::size_t>(y) * image.width(),
                            static_cast<std::size_t>(image.width()) * sizeof(std::uint32_t));
            }
            return QPixmap::fromImage(image);
        };
        QIcon icon(pixmap(nImage));
        if (nSelectedImage >= 0 && nSelectedImage < m_imageList->GetImageCount() &&
            nSelectedImage != nImage) {
            // Qt picks this picture by itself while the item is selected.
            icon.addPixmap(pixmap(nSelectedImage), QIcon::Selected);
        }
        return icon;
    }

    HWND__& m_window;
    // Deleted by Qt as a child of this widget; kept with its own type because QStyledItemDelegate
    // does not make initStyleOption public.
    ItemDelegate* m_delegate;
    QString m_text;
    // Does not own the items. Insert adds an entry, and Delete removes those of a whole branch.
    std::unordered_map<HandleId, QTreeWidgetItem*> m_items;
    // Starts at 1, which leaves 0 free to mean "no item" in the fields below.
    HandleId m_nextHandle = 1;
    HandleId m_selected = 0;
    HandleId m_dropTarget = 0;  // highlighted in the selection's place while it is set
    CImageList* m_imageList = nullptr;
    HandleId m_pressed = 0;
    QPoint m_pressPos;
    bool m_onCheckBox = false;
    bool m_dragging = false;
};

// Null for no window, a dead one or another kind of control. CTreeCtrl's methods ask for the
// widget anew on each call, so a destroyed tree gives their failure value.
TreeView* Tree(HWND hWnd) {
    return hWnd && hWnd->IsAlive() ? dynamic_cast<TreeView*>(hWnd->widget.data()) : nullptr;
}

}  // namespace

QWidget* CreateTreeControl(HWND__& window, const DialogControl&, QWidget* parent) {
    auto* tree = new TreeView(window, parent);
    window.control = tree;
    return tree;
}

bool FindTreeItemPoints(HWND__& window, HTREEITEM hItem, TreeItemPoints& points) {
    TreeView* tree = Tree(&window);
    return tree && tree->Points(hItem, points);
}

}  // namespace lxmfc

using lxmfc::Tree;

HTREEITEM CTreeCtrl::InsertItem(const char16_t* text, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    // The index -1 is no valid image, so the item gets no icon.
    return InsertItem(text, -1, -1, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(const char16_t* text, int nImage, int nSelectedImage,
                                HTREEITEM hParent, HTREEITEM hInsertAfter) {
    auto* tree = Tree(m_hWnd);
    return tree ? tree->Insert(lxmfc::ToQString(text ? text : u""), nImage, nSelectedImage, hParent,
                               hInsertAfter)
                : nullptr;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    auto* tree = Tree(m_hWnd);
    return tree && tree->Delete(hItem) ? TRUE : FALSE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    auto* tree = Tree(m_hWnd);
    if (!tree) {
        return FALSE;
    }
    tree->DeleteAll();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const {
    auto* tree = Tree(m_hWnd);
    return tree ? tree->Count() : 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    auto* tree = Tree(m_hWnd);
    return tree && tree->topLevelItemCount() > 0 ? tree->Handle(tree->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
    auto* tree = Tree(m_hWnd);
    // Goes through Parent, so null and TVI_ROOT both give the first top-level item.
    QTreeWidgetItem* item = tree ? tree->Parent(hItem) : nullptr;
    return item && item->childCount() > 0 ? tree->Handle(item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    if (!item) {
        return nullptr;
    }
    // Qt answers null as the parent of a top-level item; its siblings hang under the invisible
    // root.
    QTreeWidgetItem* parent = item->parent() ? item->parent() : tree->invisibleRootItem();
    const int index = parent->indexOfChild(item);
    return index + 1 < parent->childCount() ? tree->Handle(parent->child(index + 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    if (!item) {
        return nullptr;
    }
    QTreeWidgetItem* parent = item->parent() ? item->parent() : tree->invisibleRootItem();
    const int index = parent->indexOfChild(item);
    return index > 0 ? tree->Handle(parent->child(index - 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    // Null for a top-level item as well as for an unknown handle.
    return item ? tree->Handle(item->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    auto* tree = Tree(m_hWnd);
    return tree ? tree->Selected() : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
    auto* tree = Tree(m_hWnd);
    if (!tree) {
        return FALSE;
    }
    QTreeWidgetItem* item = tree->Item(hItem);
    // Null is allowed and clears the selection; a stale handle is refused here, as Select would
    // take its missing item for the same request.
    if (hItem && !item) {
        return FALSE;
    }
    return tree->Select(item, TVC_UNKNOWN) ? TRUE : FALSE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    if (!item) {
        return FALSE;
    }
    // The low two bits hold the action, 1 to collapse, 2 to expand and 3 to toggle; further flags
    // are ignored, and 0 fails.
    switch (nCode & 0x3) {
        case TVE_COLLAPSE:
            item->setExpanded(false);
            break;
        case TVE_EXPAND:
            item->setExpanded(true);
            break;
        case TVE_TOGGLE:
            item->setExpanded(!item->isExpanded());
            break;
        default:
            return FALSE;
    }
    return TRUE;
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) {
    auto* tree = Tree(m_hWnd);
    // Null passes and removes the highlight; an unknown handle fails and leaves the present one.
    if (!tree || (hItem && !tree->Item(hItem))) {
        return FALSE;
    }
    tree->SetDropTarget(hItem);
    return TRUE;
}

HTREEITEM CTreeCtrl::GetDropHilightItem() const {
    auto* tree = Tree(m_hWnd);
    return tree ? tree->DropTarget() : nullptr;
}

std::u16string CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    return item ? lxmfc::ToU16(item->text(0)) : std::u16string();
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    return item ? tree->State(item) & nStateMask : 0;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    return item && tree->Checked(item) ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    // Fails without TVS_CHECKBOXES, where there is no state to set.
    if (!item || !tree->HasCheckBoxes()) {
        return FALSE;
    }
    tree->SetChecked(item, fCheck != FALSE);
    return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, RECT* rect, BOOL bTextOnly) const {
    auto* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->Item(hItem) : nullptr;
    if (!item || !rect) {
        return FALSE;
    }
    QRect area = tree->visualItemRect(item);
    // Happens for an item hidden under a collapsed parent; the caller's rectangle is then left
    // untouched.
    if (area.isEmpty()) {
        return FALSE;
    }
    if (bTextOnly) {
        area = tree->TextRect(item);
    }
    // From the viewport to the client coordinates that the program uses. QRect's right() is the
    // last pixel inside while a RECT's right is one past it: left 10 and width 50 give 59 in Qt
    // and 60 in the RECT.
    area.translate(tree->viewport()->pos());
    *rect = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(POINT pt, UINT* pFlags) const {
    auto* tree = Tree(m_hWnd);
    if (!tree) {
        if (pFlags) {
            *pFlags = TVHT_NOWHERE;
        }
        return nullptr;
    }
    // The point comes in client coordinates, so the viewport's offset is taken off first.
    return tree->HitTestViewport(tree->FromClient(QPoint(pt.x, pt.y)), pFlags);
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    auto* tree = Tree(m_hWnd);
    // Other list types are not kept: the call changes nothing and answers null, as it also does
    // when no list was set before.
    return tree && nImageListType == TVSIL_NORMAL ? tree->SetImageList(pImageList) : nullptr;
}
