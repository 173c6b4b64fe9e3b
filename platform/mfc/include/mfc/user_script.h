#pragma once
// A scripted user for tests on Qt's offscreen platform: acts on a dialog's controls by id as a
// person would (mouse clicks, keystrokes, list picks), so the controls' own behaviour and
// notifications run, and writes pictures of windows as shown. Everything runs on the window
// thread; a script for a modal dialog is queued with PostToWindowThread before DoModal.

#include <mfc/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace lxmfc::user {

enum class Key { kEnter, kEscape, kTab, kBackspace, kSpace };

// Clicks the control (a button's click, or a click into it that gives it the focus).
bool Click(CWnd& dialog, int id);
// Types the text at the end of an edit's text (the edit's limit applies).
bool Type(CWnd& dialog, int id, std::u16string_view text);
// Selects all of an edit's text and types over it.
bool Retype(CWnd& dialog, int id, std::u16string_view text);
// Picks item `index` of a combo box from its list.
bool Pick(CWnd& dialog, int id, int index);
// Presses the key in the window that has the focus within `dialog`.
void Press(CWnd& dialog, Key key);
// The close button of the dialog's title bar.
void CloseWindow(CWnd& dialog);
// Handles queued window work until `done` answers true; false after the timeout.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Writes a PNG picture of the window (with its children) as it is shown.
bool SavePicture(CWnd& window, const std::string& path);

}  // namespace lxmfc::user
