/*
 * Turns Qt's ways of closing a dialog into IDOK and IDCANCEL commands, so that the dialog's
 * handler decides whether it really ends.
 */
#include "dialog_widgets.h"

#include <mfc/messagebox.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "window_impl.h"

namespace lxmfc {

DialogWidget::DialogWidget(HWND__& window, QWidget* parent) : QDialog(parent), m_window(window) {}

void DialogWidget::reject() {
    // The base class is not called, since it would close the dialog without asking the handler.
    m_window.Dispatch(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void DialogWidget::accept() {
    m_window.Dispatch(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // Refuses Qt's own close; the window goes only if the command's handler ends it.
    event->ignore();
    reject();
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // With no default push button anywhere in the dialog Enter means OK, as on Windows.
        bool hasDefault = false;
        for (QPushButton* button : findChildren<QPushButton*>()) {
            // An auto-default button counts only while it has the focus.
            hasDefault =
                hasDefault || button->isDefault() || (button->autoDefault() && button->hasFocus());
        }
        if (!hasDefault) {
            accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

}  // namespace lxmfc
