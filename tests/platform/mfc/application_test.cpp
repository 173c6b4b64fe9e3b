/*
 * Checks how the window application starts, with and without a display. The first test runs in a
 * child process stripped of its display settings; the second makes the application and has it run
 * posted work.
 */
#include <QCoreApplication>

#include <cstdlib>

#include "window_test_support.h"

namespace lxmfc::testing {
namespace {

TEST(WindowApplicationTest, WithoutADisplayNothingIsMadeAndDialogsAnswerMinusOne) {
    // An application that already exists would be inherited by the child process and spoil its
    // check that none was made.
    if (QCoreApplication::instance()) {
        GTEST_SKIP() << "this process already has its application";
    }
    // The death test confines the changed environment and the exit to the child; exit code 0
    // reports that all conditions held.
    EXPECT_EXIT(
        {
            ::unsetenv("QT_QPA_PLATFORM");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            std::string why;
            const bool canShow = CanShowWindows(&why);
            const bool made = EnsureWindowApplication();
            CDialog dialog(kControlsDialog);
            const INT_PTR result = dialog.DoModal();
            const bool none = QCoreApplication::instance() == nullptr;
            std::exit(!canShow && !made && result == -1 && none &&
                              why == "no display is available to show windows on"
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WindowApplicationTest, WithTheOffscreenPlatformTheApplicationIsMadeOnThisThread) {
    std::string why;
    ASSERT_TRUE(CanShowWindows(&why)) << why;
    ASSERT_TRUE(EnsureWindowApplication(&why)) << why;
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(EnsureWindowApplication());  // the same application again
    bool ran = false;
    // Posting only queues the work; it runs while the next line pumps messages, for at most five
    // seconds.
    PostToWindowThread([&] { ran = true; });
    EXPECT_TRUE(PumpWindowMessagesUntil([&] { return ran; }, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace lxmfc::testing
