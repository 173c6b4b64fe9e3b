/*
 * Plays a person's actions on a window's controls: clicks, typing, choices from a list, single
 * keys and closing. The functions that take an id look the control up with Control and refuse one
 * that Usable finds hidden or disabled, so a script can't do what a person couldn't. Keys and
 * button clicks go through QTest as input events, while focus, selection and list choices are set
 * by direct Qt calls.
 */
#include <mfc/application.h>
#include <mfc/user_script.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>

#include "window_impl.h"

namespace lxmfc::user {
namespace {

// Null when the dialog has no window, no direct child carries the id, or that child is already
// destroyed.
QWidget* Control(CWnd& dialog, int id) {
    HWND__* window = dialog.m_hWnd ? dialog.m_hWnd->FindChild(id) : nullptr;
    return window && window->IsAlive() ? window->widget.data() : nullptr;
}

// isVisible and isEnabled both take the ancestors into account, so a control in a hidden or
// disabled dialog is refused too.
bool Usable(QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled();
}

}  // namespace

bool Click(CWnd& dialog, int id) {
    QWidget* widget = Control(dialog, id);
    if (!Usable(widget)) {
        return false;
    }
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        // On the box itself: a click beside a short caption misses the button.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
    } else if (qobject_cast<QAbstractButton*>(widget)) {
        QTest::mouseClick(widget, Qt::LeftButton);
    } else {
        // Other controls get no mouse event, only the focus a click would bring.
        widget->setFocus(Qt::MouseFocusReason);
    }
    return true;
}

bool Type(CWnd& dialog, int id, std::u16string_view text) {
    QWidget* widget = Control(dialog, id);
    if (!Usable(widget)) {
        return false;
    }
    widget->setFocus(Qt::MouseFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // New text goes after the old; false moves the cursor without selecting.
        line->end(false);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        multi->moveCursor(QTextCursor::End);
    }
    for (char16_t c : text) {
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c != u'\r') {
            // One UTF-16 unit per key click. "a\r\nb" becomes a, Return, b, as the carriage return
            // is dropped.
            QTest::keyClicks(widget, QString(QChar(c)));
        }
    }
    return true;
}

bool Retype(CWnd& dialog, int id, std::u16string_view text) {
    QWidget* widget = Control(dialog, id);
    if (!Usable(widget)) {
        return false;
    }
    widget->setFocus(Qt::MouseFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->selectAll();
        // With text to type, the first character replaces the selection. Without any, Delete has
        // to clear it.
        if (text.empty()) {
            QTest::keyClick(widget, Qt::Key_Delete);
        }
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        multi->selectAll();
        if (text.empty()) {
            QTest::keyClick(widget, Qt::Key_Delete);
        }
    }
    for (char16_t c : text) {
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c != u'\r') {
            QTest::keyClicks(widget, QString(QChar(c)));
        }
    }
    return true;
}

bool Pick(CWnd& dialog, int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(Control(dialog, id));
    if (!Usable(combo) || index < 0 || index >= combo->count()) {
        return false;
    }
    combo->setFocus(Qt::MouseFocusReason);
    // As a choice from the open list: the change reaches the program as the user's.
    combo->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand, even when the index was already current.
    emit combo->activated(index);
    return true;
}

void Press(CWnd& dialog, Key key) {
    // The key goes to the focused widget if it lies inside this dialog, otherwise to the dialog's
    // own widget.
    QWidget* target = QApplication::focusWidget();
    if (!target || !dialog.m_hWnd || !dialog.m_hWnd->IsAlive() ||
        !dialog.m_hWnd->widget->isAncestorOf(target)) {
        target = dialog.m_hWnd && dialog.m_hWnd->IsAlive() ? dialog.m_hWnd->widget.data() : nullptr;
    }
    if (!target) {
        return;
    }
    // Indexed by the value of Key, so the order here must follow its enumerators.
    static constexpr Qt::Key kKeys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab,
                                        Qt::Key_Backspace, Qt::Key_Space};
    QTest::keyClick(target, kKeys[static_cast<int>(key)]);
}

void CloseWindow(CWnd& dialog) {
    if (dialog.m_hWnd && dialog.m_hWnd->IsAlive()) {
        // close() sends a close event that the window may refuse, unlike destroying the widget.
        dialog.m_hWnd->widget->window()->close();
    }
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return PumpWindowMessagesUntil(done, timeout);
}

bool SavePicture(CWnd& window, const std::string& path) {
    if (!window.m_hWnd || !window.m_hWnd->IsAlive()) {
        return false;
    }
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    return window.m_hWnd->widget->grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace lxmfc::user
