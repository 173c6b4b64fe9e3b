#pragma once
// A scripted user for tests on Qt's offscreen platform: acts on a dialog's controls by id as a
// person would (mouse clicks, keystrokes, list picks), so the controls' own behaviour and
// notifications run, and writes pictures of windows as shown. Everything runs on the window
// thread; a script for a modal dialog is queued with PostToWindowThread before DoModal.

#include <mfc/treectrl.h>
#include <mfc/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lxmfc::user {

enum class Key {
    kEnter,
    kEscape,
    kTab,
    kBackspace,
    kSpace,
    kDelete,
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kShiftTab,
    kShiftF10,
    kMenu,  // the context-menu key
};

// Clicks the control (a button's click, or a click into it that gives it the focus).
bool Click(CWnd& dialog, int id);
// Types the text at the end of an edit's text (the edit's limit applies).
bool Type(CWnd& dialog, int id, std::u16string_view text);
// Selects all of an edit's text and types over it.
bool Retype(CWnd& dialog, int id, std::u16string_view text);
// Picks item `index` of a combo box from its list.
bool Pick(CWnd& dialog, int id, int index);
// Tree views, item by item. Each answers false when the control is no usable tree view or the
// item is none of it or hidden inside a closed parent.
// Clicks the item's text: the item is selected, then the tree tells of the click.
bool ClickTreeItem(CWnd& dialog, int id, HTREEITEM item);
// Clicks the item's check box (the tree tells of the click, then the box changes).
bool ClickTreeCheckBox(CWnd& dialog, int id, HTREEITEM item);
// Right-clicks the item. When that opens a popup menu, the entries it offers are written to
// `offered` (texts without the "&" marks, an empty text for a separator) and the enabled one
// whose text is `choice` is picked; without such an entry (or with an empty choice) the menu
// is left with Escape. A named choice that was not picked answers false.
bool RightClickTreeItem(CWnd& dialog, int id, HTREEITEM item, std::u16string_view choice = {},
                        std::vector<std::u16string>* offered = nullptr);
// Drags the item with the left button and lets it go over `onto`.
bool DragTreeItem(CWnd& dialog, int id, HTREEITEM item, HTREEITEM onto);
// Presses the key in the window that has the focus within `dialog`.
void Press(CWnd& dialog, Key key);
// Types the text there, key by key.
void PressKeys(CWnd& dialog, std::u16string_view text);
// Presses the key; when that opens a popup menu, the entries it offers are written to `offered`
// (as RightClickTreeItem does) and the enabled one whose text is `choice` is reached with the
// Down key and taken with Enter; without one the menu is left with Escape. False when no menu
// opened or `choice` was not taken.
bool PressForMenu(CWnd& dialog, Key key, std::u16string_view choice,
                  std::vector<std::u16string>* offered = nullptr);
// The id of the control that has the focus within `dialog` or one of its pages; 0 for none.
int FocusedControl(CWnd& dialog);
// The close button of the dialog's title bar.
void CloseWindow(CWnd& dialog);
// Handles queued window work until `done` answers true; false after the timeout.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Writes a PNG picture of the window (with its children) as it is shown.
bool SavePicture(CWnd& window, const std::string& path);

}  // namespace lxmfc::user
