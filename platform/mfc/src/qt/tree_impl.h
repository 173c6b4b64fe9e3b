#pragma once
// The tree view's places, for the scripted user: where a person clicks an item's text and its
// check box. Private to the window layer.

#include <mfc/treectrl.h>

#include <QPoint>

class QWidget;

namespace lxmfc {

struct TreeItemPoints {
    QWidget* viewport = nullptr;  // the widget that takes the mouse
    QPoint label;                 // the middle of the item's text, in viewport coordinates
    QPoint checkBox;              // the middle of its check box (null without check boxes)
};

// False when the window is no tree view or the item is none of it or not shown.
bool FindTreeItemPoints(HWND__& window, HTREEITEM hItem, TreeItemPoints& points);

}  // namespace lxmfc
