/*
 * Drives modal dialogs through simulated keys, clicks and posted messages, and checks the modal
 * result and the order in which the handlers ran. The handlers append to an events vector, so a
 * single comparison after the loop covers both routing and order. The lambda given to RunModal
 * acts while the dialog is up and has to lead to its end, by EndDialog or by input that closes it,
 * because the results are compared after RunModal returns. Derived dialogs reuse the recording
 * base and add message map entries of their own.
 */
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "window_test_support.h"

namespace lxmfc::testing {
namespace {

// Lies in the range from WM_USER up that is left to private messages, so it does not collide with
// a system message.
constexpr UINT WM_TEST_END = WM_USER + 1;

class TestDialog : public CDialog {
public:
    explicit TestDialog(UINT id, CWnd* parent = nullptr) : CDialog(id, parent) {}

    std::vector<std::string> events;
    bool refuseCancel = false;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        events.push_back("init");
        // TRUE leaves the initial focus to the dialog, the convention for a handler that has not
        // set the focus itself.
        return TRUE;
    }
    void OnCancel() override {
        events.push_back("cancel");
        // The event is recorded either way. The base call is what ends the dialog with IDCANCEL,
        // so skipping it keeps the window open.
        if (!refuseCancel) {
            CDialog::OnCancel();
        }
    }
    void OnOK() override {
        events.push_back("ok");
        CDialog::OnOK();
    }
    afx_msg void OnNext() {
        events.push_back("next");
        // The result is deliberately not IDOK, so a test can tell this button's handler from OnOK
        // by the return value alone.
        EndDialog(100);
    }
    // Values below 100 just leave a trace, so a posted 1 is recorded as "posted 1" and the dialog
    // goes on; 123 is recorded and also becomes the modal result.
    afx_msg LRESULT OnEnd(WPARAM wParam, LPARAM) {
        events.push_back("posted " + std::to_string(wParam));
        if (wParam >= 100) {
            EndDialog(static_cast<int>(wParam));
        }
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
ON_BN_CLICKED(100, &TestDialog::OnNext)
ON_MESSAGE(WM_TEST_END, &TestDialog::OnEnd)
END_MESSAGE_MAP()

// A derived dialog whose map adds entries and chains to TestDialog's.
class DerivedDialog : public TestDialog {
public:
    DerivedDialog() : TestDialog(kControlsDialog) {}
    int nameChanges = 0;
    std::vector<UINT> typeClicks;
    std::vector<std::pair<BOOL, UINT>> shows;

protected:
    afx_msg void OnChangeName() { ++nameChanges; }
    // A range entry passes the control's id, so one handler serves 288 to 290 and the record still
    // tells which one was clicked.
    afx_msg void OnType(UINT id) { typeClicks.push_back(id); }
    afx_msg void OnSave() {
        events.push_back("save");
        // Messages posted now arrive after this handler, in order.
        for (WPARAM i = 1; i <= 3; ++i) {
            // Posting queues the message and returns, so "save done" is recorded before "posted
            // 1"; a sent message would run OnEnd inside this loop. The values stay below 100, so
            // none of them ends the dialog.
            PostMessage(WM_TEST_END, i);
        }
        events.push_back("save done");
    }

    DECLARE_MESSAGE_MAP()
};

// Button 100 and WM_TEST_END have no entry here. Naming TestDialog as the base is what lets the
// lookup go on to its map and find OnNext and OnEnd.
BEGIN_MESSAGE_MAP(DerivedDialog, TestDialog)
ON_EN_CHANGE(1004, &DerivedDialog::OnChangeName)
ON_CONTROL_RANGE(BN_CLICKED, 288, 290, &DerivedDialog::OnType)
ON_BN_CLICKED(326, &DerivedDialog::OnSave)
END_MESSAGE_MAP()

using DialogTest = WindowTest;

TEST_F(DialogTest, LaysOutControlsInDialogUnitsOfTheTemplateFont) {
    TestDialog dialog(kControlsDialog);
    RECT name{};
    RECT description{};
    RECT client{};
    // The rectangles are read while the window exists and compared once it is gone, so the lambda
    // does no more than collect them.
    RunModal(dialog, [&] {
        dialog.GetDlgItem(1004)->GetWindowRect(&name);
        dialog.GetDlgItem(418)->GetWindowRect(&description);
        // GetWindowRect gives screen coordinates; the template's positions count from the client
        // area, so both rectangles are moved there first.
        dialog.ScreenToClient(&name);
        dialog.ScreenToClient(&description);
        dialog.GetClientRect(&client);
        dialog.EndDialog(IDOK);
    });
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded to the nearest pixel. Dividing by 26 gives
    // twice the average, and adding 1 before halving does the rounding: a total of 390 gives 15,
    // then 16 / 2 = 8 for an average of 7.5.
    const int baseX = (metrics.horizontalAdvance(
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                           26 +
                       1) /
                      2;
    const int baseY = metrics.height();
    // Turns dialog units into pixels; adding half the divisor rounds to the nearest. A horizontal
    // unit is a quarter of the base width and a vertical one an eighth of the base height: 50
    // units at a base width of 7 give (350 + 2) / 4 = 88, for 87.5.
    auto units = [](int value, int base, int divisor) {
        return (value * base + divisor / 2) / divisor;
    };
    EXPECT_EQ(name.left, units(50, baseX, 4));
    EXPECT_EQ(name.right - name.left, units(120, baseX, 4));
    EXPECT_EQ(description.top, units(22, baseY, 8));
    EXPECT_EQ(description.bottom - description.top, units(30, baseY, 8));
    // The template's size is that of the client area. Caption and frame come on top of it, so the
    // window rectangle would be too large to compare.
    EXPECT_EQ(client.right, units(240, baseX, 4));
    EXPECT_EQ(client.bottom, units(160, baseY, 8));
}

TEST_F(DialogTest, EscapeAndTheCloseButtonCancelEnterPressesTheDefaultButton) {
    struct Case {
        const char* name;
        UINT dialogId;
        std::function<void(CDialog&)> act;
        INT_PTR result;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"Escape",
         kControlsDialog,
         [](CDialog& d) { user::Press(d, user::Key::kEscape); },
         IDCANCEL,
         {"init", "cancel"}},
        {"close button",
         kControlsDialog,
         [](CDialog& d) { user::CloseWindow(d); },
         IDCANCEL,
         {"init", "cancel"}},
        {"Cancel button",
         kControlsDialog,
         [](CDialog& d) { user::Click(d, IDCANCEL); },
         IDCANCEL,
         {"init", "cancel"}},
        {"Enter in an edit",
         kControlsDialog,
         [](CDialog& d) {
             // The click puts the focus in the edit, so Enter has to find its way from there to
             // default button 100. OnNext then runs and the result is 100, with no "ok" recorded.
             user::Click(d, 1004);
             user::Press(d, user::Key::kEnter);
         },
         100,
         {"init", "next"}},
        {"Enter without a default button",
         kNoDefaultDialog,
         [](CDialog& d) {
             // The same steps on a template without a default button: Enter then falls to OnOK,
             // which gives IDOK.
             user::Click(d, 10);
             user::Press(d, user::Key::kEnter);
         },
         IDOK,
         {"init", "ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps the events of one out of the next.
        TestDialog dialog(c.dialogId);
        EXPECT_EQ(RunModal(dialog, [&] { c.act(dialog); }), c.result);
        EXPECT_EQ(dialog.events, c.events);
        // The handle is cleared when the modal loop ends, although the C++ object lives on and its
        // events can still be read.
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
}

TEST_F(DialogTest, ACancelThatRefusesKeepsTheDialogOpen) {
    TestDialog dialog(kControlsDialog);
    dialog.refuseCancel = true;
    const INT_PTR result = RunModal(dialog, [&] {
        user::Press(dialog, user::Key::kEscape);
        user::CloseWindow(dialog);
        // Both ways of cancelling have run OnCancel by now, and the window must have survived
        // them.
        EXPECT_TRUE(dialog.IsWindowVisible());
        // The way out of the modal loop: OnEnd takes 123 as the result. Without it RunModal would
        // not return, since cancelling is refused.
        dialog.PostMessage(WM_TEST_END, 123);
    });
    EXPECT_EQ(result, 123);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"init", "cancel", "cancel", "posted 123"}));
}

TEST_F(DialogTest, MessageMapsChainToTheBaseAndPostedMessagesFollowTheHandler) {
    DerivedDialog dialog;
    const INT_PTR result = RunModal(dialog, [&] {
        user::Type(dialog, 1004, u"abc");
        user::Click(dialog, 289);
        user::Click(dialog, 290);
        user::Click(dialog, 326);
        // Six events are "init", "save", "save done" and the three posted ones. Clicking button
        // 100 earlier could end the dialog while some of those messages are still queued.
        user::WaitUntil([&] { return dialog.events.size() >= 6; });
        user::Click(dialog, 100);  // TestDialog's entry
    });
    EXPECT_EQ(result, 100);
    // One change notification for each of the three characters typed.
    EXPECT_EQ(dialog.nameChanges, 3);
    EXPECT_EQ(dialog.typeClicks, (std::vector<UINT>{289, 290}));
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"init", "save", "save done", "posted 1",
                                                       "posted 2", "posted 3", "next"}));
}

// A page made inside a host dialog: its controls notify the page, Enter reaches the host.
class Page : public CDialog {
public:
    std::vector<std::string> events;
    CButton m_btn;

protected:
    // Ties m_btn to control 10, so that GetDlgItem(10) on the page gives the address of this
    // member.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 10, m_btn);
    }
    afx_msg void OnButton() { events.push_back("page button"); }
    // ON_WM_SHOWWINDOW takes no function argument: it binds to a method of exactly this name and
    // signature, so renaming this one would break the map.
    afx_msg void OnShowWindow(BOOL bShow, UINT) { events.push_back(bShow ? "shown" : "hidden"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Page, CDialog)
ON_BN_CLICKED(10, &Page::OnButton)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

class Host : public TestDialog {
public:
    Host() : TestDialog(kHostDialog) {}
    Page page;

protected:
    BOOL OnInitDialog() override {
        TestDialog::OnInitDialog();
        // The page needs a parent that already has a window, so it is made here and not in the
        // constructor. As a member of the host it lives at least as long as the host's window.
        EXPECT_TRUE(page.Create(kPage, this));
        page.MoveWindow(0, 0, 200, 100);
        return TRUE;
    }
};

TEST_F(DialogTest, AChildPageHandlesItsControlsAndTheHostItsDefaultButton) {
    Host host;
    const INT_PTR result = RunModal(host, [&] {
        EXPECT_EQ(host.page.GetParent(), &host);
        EXPECT_EQ(host.page.GetDlgItem(10), &host.page.m_btn);
        EXPECT_FALSE(host.page.IsWindowVisible());
        // ShowWindow tells whether the window was visible before the call, not whether the call
        // worked: the first show gives FALSE, the second TRUE.
        EXPECT_FALSE(host.page.ShowWindow(SW_SHOW));
        EXPECT_TRUE(host.page.ShowWindow(SW_SHOW));  // already shown: no message
        user::Click(host.page, 10);
        EXPECT_TRUE(host.page.ShowWindow(SW_HIDE));
        host.page.ShowWindow(SW_SHOW);
        // Neither map has an entry for 11, so this click adds no event to either list. It leaves
        // the last input in the page, and the Enter that follows must still end the host.
        user::Click(host.page, 11);
        user::Press(host, user::Key::kEnter);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(host.page.events,
              (std::vector<std::string>{"shown", "page button", "hidden", "shown"}));
    EXPECT_EQ(host.events, (std::vector<std::string>{"init", "ok"}));
}

TEST_F(DialogTest, AFixedSizeDialogOffersOnlyTheButtonsItsStyleAsksFor) {
    TestDialog dialog(kControlsDialog);  // a caption and a system menu, no thick frame
    // Starts with no flag set. If no modal window is found, the two checks for present flags fail
    // instead of the test passing on the absent ones.
    Qt::WindowFlags flags;
    RunModal(dialog, [&] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            flags = window->windowFlags();
        }
        dialog.EndDialog(IDOK);
    });
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
}

TEST_F(DialogTest, WritesAPictureOfTheDialogAsShown) {
    TestDialog dialog(kControlsDialog);
    const std::string path =
        (std::filesystem::temp_directory_path() / "lxmfc_controls_dialog.png").string();
    // A picture left by an earlier run would satisfy the size check even if nothing were written
    // now.
    std::filesystem::remove(path);
    RunModal(dialog, [&] {
        dialog.SetDlgItemText(1004, u"Terms");
        EXPECT_TRUE(user::SavePicture(dialog, path));
        dialog.EndDialog(IDOK);
    });
    // file_size throws when the file is missing, and the lower bound rules out one that was
    // created but left empty.
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

// A handler that fails: its exception cannot pass through Qt's loop, so it ends the dialog and
// DoModal raises it to the code that showed the dialog.
class FailingDialog : public TestDialog {
public:
    FailingDialog() : TestDialog(kControlsDialog) {}

protected:
    afx_msg void OnFail() { throw std::runtime_error("clicked"); }
    afx_msg LRESULT OnFailPosted(WPARAM, LPARAM) { throw std::runtime_error("posted"); }

    DECLARE_MESSAGE_MAP()
};

// TestDialog's map has entries for the same button and message. The derived map is searched first,
// so these win and neither OnNext nor OnEnd runs.
BEGIN_MESSAGE_MAP(FailingDialog, TestDialog)
ON_BN_CLICKED(100, &FailingDialog::OnFail)
ON_MESSAGE(WM_TEST_END, &FailingDialog::OnFailPosted)
END_MESSAGE_MAP()

TEST_F(DialogTest, AnExceptionOfAHandlerEndsTheDialogAndLeavesDoModal) {
    // Once for a handler run by a click and once for one run by a posted message, since the two
    // reach the dialog by different routes.
    for (const bool posted : {false, true}) {
        FailingDialog dialog;
        try {
            RunModal(dialog, [&] {
                if (posted) {
                    dialog.PostMessage(WM_TEST_END);
                } else {
                    user::Click(dialog, 100);
                }
            });
            // Reached when no exception came through. ADD_FAILURE records this and goes on, so the
            // checks after the catch still run.
            ADD_FAILURE() << "DoModal returned";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), posted ? "posted" : "clicked");
        }
        // The window has to be gone on this path too, where DoModal is left by an exception and
        // not by a return.
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        // The next dialog runs as usual.
        TestDialog next(kControlsDialog);
        EXPECT_EQ(RunModal(next, [&] { next.EndDialog(IDOK); }), IDOK);
    }
}

}  // namespace
}  // namespace lxmfc::testing
