// Popup menus, shown as Qt menus in a loop of their own.
#include <mfc/menu.h>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "window_impl.h"

// Starts over with an empty list, so one object can be filled again for another menu.
BOOL CMenu::CreatePopupMenu() {
    m_items.clear();
    m_bCreated = true;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char16_t* lpszNewItem) {
    if (!m_bCreated) {
        return FALSE;
    }
    Item item;
    item.flags = nFlags;
    // Id 0 stands for "nothing picked" in TrackPopupMenu, so a separator carries no id of its own.
    item.id = (nFlags & MF_SEPARATOR) ? 0 : nIDNewItem;
    item.text = lpszNewItem ? lpszNewItem : u"";
    m_items.push_back(std::move(item));
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT*) {
    if (!m_bCreated || m_items.empty()) {
        return FALSE;
    }
    QWidget* owner =
        pWnd && pWnd->m_hWnd && pWnd->m_hWnd->IsAlive() ? pWnd->m_hWnd->widget.data() : nullptr;
    QMenu menu(owner);
    for (const Item& item : m_items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(lxmfc::ToQString(item.text));
        action->setData(QVariant::fromValue<qulonglong>(item.id));
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    // The position is in screen coordinates. The call blocks until the menu closes and gives null
    // when it is dismissed, which becomes id 0.
    QAction* picked = menu.exec(QPoint(x, y));
    const UINT_PTR id = picked ? static_cast<UINT_PTR>(picked->data().toULongLong()) : 0;
    if (nFlags & TPM_RETURNCMD) {
        // With TPM_RETURNCMD the result is the picked id instead of a success flag, and no
        // WM_COMMAND goes out.
        return static_cast<BOOL>(id);
    }
    if (id != 0 && pWnd && !(nFlags & TPM_NONOTIFY)) {
        // Posted, not sent, so the command is handled after this function and its menu are done.
        pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    }
    return id != 0 ? TRUE : FALSE;
}
