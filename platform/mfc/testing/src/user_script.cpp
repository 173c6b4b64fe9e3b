/*
 * Drives real Qt widgets from tests: a control id or tree item is resolved to a live widget or a
 * point in it, and clicks, keystrokes or focus changes are sent there. Actions that take an id
 * answer false when the control is missing, hidden or disabled. Key presses without an id go to
 * the widget FocusTarget finds at that moment. A popup menu can hold up the action that opens it,
 * so a timer started beforehand answers the menu from inside that action.
 */
#include <mfc/application.h>
#include <mfc/testing/user_script.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <memory>

#include "tree_impl.h"
#include "window_impl.h"

namespace lxmfc::user {
namespace {

// Null when the dialog has no window, the id is unknown or the control is no longer alive; Usable
// accepts that null, so callers can pass the result straight on.
QWidget* Control(CWnd& dialog, int id) {
    HWND__* window = dialog.m_hWnd ? dialog.m_hWnd->FindChild(id) : nullptr;
    return window && window->IsAlive() ? window->widget.data() : nullptr;
}

bool Usable(QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled();
}

bool TreePoints(CWnd& dialog, int id, HTREEITEM item, TreeItemPoints& points) {
    HWND__* window = dialog.m_hWnd ? dialog.m_hWnd->FindChild(id) : nullptr;
    return window && Usable(Control(dialog, id)) && FindTreeItemPoints(*window, item, points);
}

// Drops each "&" mark but keeps the character after it, so "&Open" gives "Open" and "Save &&
// E&xit" gives "Save & Exit". A lone "&" at the very end stays.
QString PlainMenuText(QString text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

// Answers the popup menu that opens while `act` runs.
struct MenuAnswer {
    QString choice;
    // Not owned; it must stay valid until the action that opens the menu has returned.
    std::vector<std::u16string>* offered = nullptr;
    bool byKeys = false;  // walks to the choice with the Down key instead of pointing at it
    bool opened = false;
    bool picked = false;
};

// A menu run modally keeps `act` from returning until it closes, so the answer has to come from a
// timer that fires in the menu's own event loop. When `act` returns without a menu having been
// seen, the timer is deleted and `opened` stays false.
void WhileAnsweringPopupMenu(const std::shared_ptr<MenuAnswer>& answer,
                             const std::function<void()>& act) {
    QPointer<QTimer> timer = new QTimer();
    timer->setInterval(5);
    QObject::connect(timer.data(), &QTimer::timeout, [timer, answer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            return;
        }
        // Stopped before any key is sent: the keys may run further events, and another tick would
        // list the entries again or answer a second menu.
        timer->stop();
        answer->opened = true;
        QAction* match = nullptr;
        for (QAction* action : menu->actions()) {
            const QString text = action->isSeparator() ? QString() : PlainMenuText(action->text());
            if (answer->offered) {
                answer->offered->push_back(ToU16(text));
            }
            // The first enabled entry with the wanted text wins. The loop still runs on after a
            // match, so that `offered` gets the whole menu.
            if (!match && !action->isSeparator() && action->isEnabled() &&
                !answer->choice.isEmpty() && text == answer->choice) {
                match = action;
            }
        }
        if (match && answer->byKeys) {
            // At most one Down key per entry, separators included, so the walk ends even when the
            // choice is never reached; the menu is then left with Escape.
            for (int n = 0; menu->activeAction() != match && n < menu->actions().size(); ++n) {
                QTest::keyClick(menu, Qt::Key_Down);
            }
            answer->picked = menu->activeAction() == match;
            QTest::keyClick(menu, answer->picked ? Qt::Key_Return : Qt::Key_Escape);
        } else if (match) {
            menu->setActiveAction(match);
            QTest::keyClick(menu, Qt::Key_Return);
            answer->picked = true;
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    timer->start();
    act();
    delete timer.data();
}

void SendMouseMove(QWidget* widget, const QPoint& pos) {
    // A move has no button of its own, but it must report the left one as held, or the widget
    // would not see a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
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
        // Other controls only get the focus; no mouse event is sent to them.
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
        // False moves the cursor without selecting, so the typed text is added and replaces
        // nothing.
        line->end(false);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        multi->moveCursor(QTextCursor::End);
    }
    for (char16_t c : text) {
        // A line break is typed as Return and "\r" is dropped, so "a\r\nb" types a, Return, b with
        // a single break.
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c != u'\r') {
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
        // With no text there is no keystroke to replace the selection, so Delete has to clear it.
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
    // Qt emits this signal only for a user's choice, not for setCurrentIndex, so it is sent by
    // hand. It also goes out when the item was already the current one.
    emit combo->activated(index);
    return true;
}

bool ClickTreeItem(CWnd& dialog, int id, HTREEITEM item) {
    TreeItemPoints points;
    if (!TreePoints(dialog, id, item, points)) {
        return false;
    }
    QTest::mouseClick(points.viewport, Qt::LeftButton, {}, points.label);
    return true;
}

bool ClickTreeCheckBox(CWnd& dialog, int id, HTREEITEM item) {
    TreeItemPoints points;
    // An item without a check box has a null point here and counts as a failure.
    if (!TreePoints(dialog, id, item, points) || points.checkBox.isNull()) {
        return false;
    }
    QTest::mouseClick(points.viewport, Qt::LeftButton, {}, points.checkBox);
    return true;
}

bool RightClickTreeItem(CWnd& dialog, int id, HTREEITEM item, std::u16string_view choice,
                        std::vector<std::u16string>* offered) {
    TreeItemPoints points;
    if (!TreePoints(dialog, id, item, points)) {
        return false;
    }
    auto answer = std::make_shared<MenuAnswer>();
    answer->choice = ToQString(choice);
    answer->offered = offered;
    QWidget* viewport = points.viewport;
    WhileAnsweringPopupMenu(
        answer, [&] { QTest::mouseClick(viewport, Qt::RightButton, {}, points.label); });
    // With an empty choice the result is true even when no menu opened; PressForMenu is stricter
    // and needs one.
    return choice.empty() || answer->picked;
}

bool DragTreeItem(CWnd& dialog, int id, HTREEITEM item, HTREEITEM onto) {
    TreeItemPoints from;
    TreeItemPoints to;
    if (!TreePoints(dialog, id, item, from) || !TreePoints(dialog, id, onto, to)) {
        return false;
    }
    QWidget* viewport = from.viewport;
    // Handlers that run during the press or a move may destroy the tree, so the viewport is tested
    // before each further event.
    const QPointer<QWidget> alive(viewport);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from.label);
    // Past the drag distance first, then on over the target, in a few steps.
    const int distance = QApplication::startDragDistance() + 2;
    // The first move goes towards the target, downwards when both are level. With a drag distance
    // of 10, a drag from y 20 to y 60 moves to 32, then 46, then 60.
    const QPoint start =
        from.label + QPoint(0, to.label.y() >= from.label.y() ? distance : -distance);
    for (const QPoint& pos : {start, (start + to.label) / 2, to.label}) {
        if (!alive) {
            return false;
        }
        SendMouseMove(viewport, pos);
    }
    if (!alive) {
        return false;
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to.label);
    return true;
}

// The widget that has the focus within the dialog, else the dialog itself; null when it is gone.
QWidget* FocusTarget(CWnd& dialog) {
    QWidget* target = QApplication::focusWidget();
    if (!target && dialog.m_hWnd && dialog.m_hWnd->IsAlive()) {
        // A window that is not active (offscreen) keeps the focus it would give.
        target = dialog.m_hWnd->widget->window()->focusWidget();
    }
    // Focus outside this dialog is not used: the keys then go to the dialog's own widget. A widget
    // is no ancestor of itself, so focus on the dialog widget takes this branch too, with the same
    // result.
    if (!target || !dialog.m_hWnd || !dialog.m_hWnd->IsAlive() ||
        !dialog.m_hWnd->widget->isAncestorOf(target)) {
        target = dialog.m_hWnd && dialog.m_hWnd->IsAlive() ? dialog.m_hWnd->widget.data() : nullptr;
    }
    return target;
}

void Press(CWnd& dialog, Key key) {
    QWidget* target = FocusTarget(dialog);
    if (!target) {
        return;
    }
    // Indexed by the value of Key, so the rows must keep the order of that enum: kShiftTab is 11
    // and finds Backtab with Shift in row 11. A new key needs its row at the same place.
    static constexpr std::pair<Qt::Key, Qt::KeyboardModifiers> kKeys[] = {
        {Qt::Key_Return, {}},
        {Qt::Key_Escape, {}},
        {Qt::Key_Tab, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_Space, {}},
        {Qt::Key_Delete, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Home, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_F10, Qt::ShiftModifier},
        {Qt::Key_Menu, {}}};
    const auto& [qtKey, modifiers] = kKeys[static_cast<int>(key)];
    QTest::keyClick(target, qtKey, modifiers);
}

void PressKeys(CWnd& dialog, std::u16string_view text) {
    // The target is looked up once, so the whole text goes to the same widget even if a key moves
    // the focus.
    if (QWidget* target = FocusTarget(dialog)) {
        QTest::keyClicks(target, ToQString(text));
    }
}

bool PressForMenu(CWnd& dialog, Key key, std::u16string_view choice,
                  std::vector<std::u16string>* offered) {
    auto answer = std::make_shared<MenuAnswer>();
    answer->choice = ToQString(choice);
    answer->offered = offered;
    answer->byKeys = true;
    WhileAnsweringPopupMenu(answer, [&] { Press(dialog, key); });
    // The key may open nothing, for instance when there is no target for it; `opened` then stays
    // false, and so does the answer.
    return answer->opened && (choice.empty() || answer->picked);
}

int FocusedControl(CWnd& dialog) {
    QWidget* focused = FocusTarget(dialog);
    // Climbs from the focused widget, since the focus may sit on an inner part of a control that
    // carries no handle. Pages carry one but are dialogs, so the climb goes on past them. Reaching
    // the dialog itself means no control has the focus.
    for (QWidget* w = focused; w && dialog.m_hWnd && w != dialog.m_hWnd->widget;
         w = w->parentWidget()) {
        if (const QVariant handle = w->property(kHandleProperty); handle.isValid()) {
            const auto* window = reinterpret_cast<const HWND__*>(handle.value<quintptr>());
            if (!window->isDialog) {
                return window->id;
            }
        }
    }
    return 0;
}

void CloseWindow(CWnd& dialog) {
    if (dialog.m_hWnd && dialog.m_hWnd->IsAlive()) {
        // Closes the top-level window that holds the dialog's widget, through Qt's close event, so
        // the dialog's own handling of closing runs.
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
    // Lets pending layout and paint work finish first, so that the picture shows the current
    // state.
    QCoreApplication::processEvents();
    return window.m_hWnd->widget->grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace lxmfc::user
