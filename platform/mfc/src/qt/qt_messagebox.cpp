/*
 * Turns the MB_ bits of a request into a Qt message box and the clicked button back into an ID
 * answer. Show chooses the route: without an application object it returns the default answer at
 * once, on the application's thread it opens the box directly, and from another thread it queues
 * the call there and waits. One table gives the buttons and answers of each kind of box.
 */
#include "qt_messagebox.h"

#include <mfc/winapp.h>
#include <mfc/window.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "window_impl.h"

namespace lxmfc {
namespace {

int ShowOnWindowThread(const std::u16string& text, UINT type) {
    // The row is the button type from the MB_ bits, 0 for OK up to 5 for Retry and Cancel. An
    // answer of 0 marks an unused slot.
    static constexpr struct {
        QMessageBox::StandardButton button;
        int answer;
    } kButtons[][3] = {
        {{QMessageBox::Ok, IDOK}, {}, {}},
        {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}, {}},
        {{QMessageBox::Abort, IDABORT},
         {QMessageBox::Retry, IDRETRY},
         {QMessageBox::Ignore, IDIGNORE}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {}},
        {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}, {}},
    };
    // Types past the table become a plain OK box, which keeps the row index in range.
    const UINT kind = (type & MB_TYPEMASK) < 6 ? (type & MB_TYPEMASK) : 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            icon = QMessageBox::Critical;
            break;
        case MB_ICONQUESTION:
            icon = QMessageBox::Question;
            break;
        case MB_ICONEXCLAMATION:
            icon = QMessageBox::Warning;
            break;
        case MB_ICONASTERISK:
            icon = QMessageBox::Information;
            break;
        default:
            break;
    }
    CWnd* owner = AfxGetMainWnd();
    QWidget* parent =
        owner && owner->m_hWnd && owner->m_hWnd->IsAlive() ? owner->m_hWnd->widget.data() : nullptr;
    const CWinApp* app = AfxGetApp();
    // The application's name comes first, then the main window's title; with neither the title
    // stays empty.
    QString title = app && app->m_pszAppName ? ToQString(app->m_pszAppName) : QString();
    if (title.isEmpty() && parent) {
        title = parent->window()->windowTitle();
    }
    QMessageBox box(icon, title, ToQString(text), QMessageBox::NoButton, parent);
    // Slot i of both arrays belongs to slot i of the table row; a null button means the slot is
    // unused.
    int answers[3] = {0, 0, 0};
    QPushButton* buttons[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (kButtons[kind][i].answer != 0) {
            buttons[i] = box.addButton(kButtons[kind][i].button);
            answers[i] = kButtons[kind][i].answer;
        }
    }
    const int defaultAnswer = DefaultButtonAnswer(type);
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i]) {
            continue;
        }
        if (answers[i] == defaultAnswer) {
            box.setDefaultButton(buttons[i]);
        }
        // Escape answers Cancel (or No, or the only button), as on Windows.
        if (answers[i] == IDCANCEL || (kind == 4 && answers[i] == IDNO) || kind == 0) {
            box.setEscapeButton(buttons[i]);
        }
    }
    {
        // The inner scope ends the guard as soon as the box closes.
        const NestedLoop loop;
        box.exec();
    }
    for (int i = 0; i < 3; ++i) {
        if (buttons[i] && box.clickedButton() == buttons[i]) {
            return answers[i];
        }
    }
    // Reached when the box closed without one of its buttons being clicked.
    return kind == 4 ? IDNO : (kind == 0 ? IDOK : IDCANCEL);
}

}  // namespace

QtMessageBoxProvider& QtMessageBoxProvider::Instance() {
    static QtMessageBoxProvider provider;
    return provider;
}

int QtMessageBoxProvider::Show(const MessageBoxRequest& request) {
    const std::u16string text(request.text);
    if (!qApp) {
        return DefaultButtonAnswer(request.type);
    }
    // A blocking queued call to the current thread would wait for itself for ever, so this case
    // calls directly.
    if (QThread::currentThread() == qApp->thread()) {
        return ShowOnWindowThread(text, request.type);
    }
    int answer = 0;
    // Capturing by reference works because this thread waits here until the lambda has run. The
    // window thread must be processing events for that to happen.
    QMetaObject::invokeMethod(
        qApp, [&] { answer = ShowOnWindowThread(text, request.type); },
        Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace lxmfc
