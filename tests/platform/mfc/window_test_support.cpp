/*
 * Gives dialog tests a parsed resource module and a way to drive a modal dialog from a script.
 * SetUp starts the window application, parses the templates held in a string and installs the
 * result as the current instance handle; TearDown puts the earlier handle back. RunModal queues
 * the test's steps, then blocks in DoModal until the dialog ends. The animation the templates name
 * is built in memory.
 */
#include "window_test_support.h"

#include <QTimer>

namespace lxmfc::testing {

namespace {

const char* const kScript = R"(
500 DIALOGEX 0, 0, 240, 160
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Controls"
FONT 8, "MS Shell Dlg", 400, 0, 0x1
BEGIN
    LTEXT "N&ame:", -1, 7, 7, 40, 8
    EDITTEXT 1004, 50, 5, 120, 14, ES_AUTOHSCROLL
    EDITTEXT 418, 50, 22, 120, 30, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL
    AUTOCHECKBOX "&Save", 326, 7, 56, 60, 10
    CHECKBOX "&Plain", 327, 70, 56, 60, 10
    AUTO3STATE "&Three", 329, 140, 56, 60, 10
    AUTORADIOBUTTON "&Complete", 288, 7, 70, 60, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "P&artial", 289, 7, 82, 60, 10
    AUTORADIOBUTTON "C&ustom", 290, 7, 94, 60, 10
    AUTORADIOBUTTON "&Other", 300, 70, 70, 60, 10, WS_GROUP
    COMBOBOX 272, 140, 70, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL
    CONTROL "", 287, "SysAnimate32", ACS_CENTER | WS_TABSTOP, 140, 90, 40, 20
    DEFPUSHBUTTON "&Next >", 100, 130, 140, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 183, 140, 50, 14
END

501 DIALOGEX 0, 0, 100, 40
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "No default"
FONT 8, "MS Shell Dlg"
BEGIN
    EDITTEXT 10, 5, 5, 90, 14
END

502 DIALOGEX 0, 0, 120, 60
STYLE DS_SETFONT | DS_CONTROL | WS_CHILD
FONT 8, "MS Shell Dlg", 400, 0, 0x1
BEGIN
    PUSHBUTTON "&Page button", 10, 5, 5, 60, 14
    EDITTEXT 11, 5, 25, 100, 14
END

503 DIALOGEX 0, 0, 200, 100
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Host"
FONT 8, "MS Shell Dlg", 400, 0, 0x1
BEGIN
    DEFPUSHBUTTON "OK", IDOK, 140, 80, 50, 14
END

112 AVI "progress.gif"
)";

}  // namespace

// The pieces carry explicit lengths because most hold zero bytes, at which a plain C string would
// end; a changed literal needs its count changed too.
std::string SmallAnimation(int frames) {
    std::string gif("GIF89a", 6);
    gif += std::string("\x01\x00\x01\x00\x80\x00\x00", 7);  // 1 x 1, two global colours
    gif += std::string("\x00\x00\x00\xff\xff\xff", 6);      // black, white
    gif += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // repeat
    for (int i = 0; i < frames; ++i) {
        gif += std::string("\x21\xf9\x04\x00\x02\x00\x00\x00", 8);  // 20 ms a frame
        gif += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif += i % 2 == 0 ? std::string("\x02\x02\x44\x01\x00", 5)
                          : std::string("\x02\x02\x4c\x01\x00", 5);
    }
    gif += '\x3b';
    return gif;
}

void WindowTest::SetUp() {
    std::string why;
    ASSERT_TRUE(EnsureWindowApplication(&why)) << why;
    std::string error;
    m_module = ResourceModule::Parse(kScript, "window tests", &error,
                                     [](const std::string& file, std::string& bytes) {
                                         // Any other name is refused, so a script that names a
                                         // second file needs a branch here.
                                         if (file != "progress.gif") {
                                             return false;
                                         }
                                         bytes = SmallAnimation(4);
                                         return true;
                                     });
    ASSERT_TRUE(m_module) << error;
    m_previous = AfxGetInstanceHandle();
    SetInstanceHandle(m_module.get());
}

void WindowTest::TearDown() {
    // The installed handle is a bare pointer to what m_module owns, and m_module dies with the
    // fixture after this call, so it must be taken back first.
    SetInstanceHandle(m_previous);
}

// The script is queued first because DoModal returns only once the dialog has ended. The timer is
// local, so it is gone after that return and cannot end the dialog later.
INT_PTR WindowTest::RunModal(CDialog& dialog, std::function<void()> script) {
    PostToWindowThread(std::move(script));
    // A script that fails to end its dialog fails the test instead of hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.EndDialog(kTimedOut); });
    watchdog.start(std::chrono::seconds(30));
    return dialog.DoModal();
}

}  // namespace lxmfc::testing
