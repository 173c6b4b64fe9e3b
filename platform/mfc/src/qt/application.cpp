/*
 * Decides whether the process can show Qt widgets, creates the QApplication when there is none,
 * and gets work onto its thread. An application that already exists is judged by its type and
 * thread; otherwise the environment is checked before one is made. After that, tasks can be queued
 * to its event loop, and a caller that has to wait can run the loop by hand until its condition
 * holds.
 */
#include <mfc/application.h>

#include <QApplication>
#include <QGuiApplication>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace lxmfc {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether the display DISPLAY names can be reached: a local display needs its socket; a
// remote one is taken on trust (Qt ends the process when it cannot connect).
bool X11DisplayReachable(const std::string& display) {
    if (display.empty()) {
        return false;
    }
    if (display.front() != ':') {
        return true;
    }
    // Cuts out the display number without the screen: ":1.0" gives "1". Without a dot the length
    // is huge and substr stops at the end, so ":0" gives "0".
    const std::string number = display.substr(1, display.find('.') - 1);
    std::error_code ignored;
    return std::filesystem::exists("/tmp/.X11-unix/X" + number, ignored);
}

bool WaylandReachable(const std::string& display) {
    if (display.empty()) {
        return false;
    }
    if (display.front() == '/') {
        std::error_code ignored;
        return std::filesystem::exists(display, ignored);
    }
    // A relative Wayland name is a socket inside the runtime directory, so without that directory
    // it cannot be found.
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return !runtime.empty() && std::filesystem::exists(runtime + "/" + display, ignored);
}

bool Explain(std::string* why, const char* what) {
    if (why) {
        *why = what;
    }
    return false;
}

}  // namespace

bool CanShowWindows(std::string* why) {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(existing)) {
            return Explain(why, "the program's Qt application cannot show widgets");
        }
        if (existing->thread() != QThread::currentThread()) {
            return Explain(why, "windows can only be shown on the program's window thread");
        }
        return true;
    }
    // A platform chosen by hand may need no display at all, such as "offscreen", so the display
    // checks are skipped.
    if (!Environment("QT_QPA_PLATFORM").empty()) {
        return true;
    }
    if (X11DisplayReachable(Environment("DISPLAY")) ||
        WaylandReachable(Environment("WAYLAND_DISPLAY"))) {
        return true;
    }
    return Explain(why, "no display is available to show windows on");
}

bool EnsureWindowApplication(std::string* why) {
    if (!CanShowWindows(why)) {
        return false;
    }
    if (!QCoreApplication::instance()) {
        // Made once and kept for the life of the process: a Qt application cannot be made
        // again after it has gone.
        static int argc = 1;
        // QApplication keeps using argc and argv after construction, so they must live as long as
        // it does.
        static char name[] = "LexicorLxExport";
        static char* argv[] = {name, nullptr};
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    return true;
}

// The task is queued even when called on the application's own thread, so it runs only once events
// are processed. Without an application it is dropped.
void PostToWindowThread(std::function<void()> task) {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
    }
}

bool PumpWindowMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        // Checked after the events and before the deadline, so even a zero timeout handles pending
        // events once and can succeed.
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace lxmfc
