/*
 * Checks how AfxMessageBox gets its answer with nobody at the screen. Without a script the text
 * goes to standard error and the default button is the answer; a script takes over for its scope
 * and answers from its queue, then from a handler, then with the default button. It also records
 * the boxes, from several threads at once if need be, and a test may read the record while a box
 * is still open.
 */
#include <gtest/gtest.h>
#include <mfc/messagebox.h>
#include <mfc/testing/messagebox_script.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(MessageBoxTest, DefaultButtonAnswerFollowsButtonsAndDefault) {
    struct Case {
        UINT type;
        int answer;
    };
    // The default flag is a position, not an id: the second of Abort, Retry and Ignore is IDRETRY,
    // and the third of Yes, No and Cancel is IDCANCEL.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lxmfc::DefaultButtonAnswer(c.type), c.answer) << "type " << c.type;
    }
}

TEST(MessageBoxTest, ConsoleProviderWritesTextToStandardErrorAndAnswersDefault) {
    testing::internal::CaptureStderr();
    const int answer = AfxMessageBox(u"LNG is missing! \u00e9", MB_YESNO | MB_DEFBUTTON2);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDNO);
    // The text is written as UTF-8, so U+00E9 becomes the bytes C3 A9, and a line end is added.
    EXPECT_EQ(written, "LNG is missing! \xc3\xa9\n");
}

TEST(MessageBoxTest, ScriptAnswersFromQueueThenHandlerThenDefaultAndRecords) {
    lxmfc::ScopedMessageBoxScript script{IDNO};
    // Goes behind the IDNO given to the constructor, so the first box gets No and the second Yes.
    script.QueueAnswer(IDYES);
    EXPECT_EQ(AfxMessageBox(u"first", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox(u"second", MB_YESNO, 7), IDYES);
    EXPECT_EQ(AfxMessageBox(u"third", MB_YESNO | MB_DEFBUTTON2), IDNO);  // default button
    // The queue is empty by now; an answer still in it would come before the handler.
    script.SetHandler(
        [](const lxmfc::ShownMessageBox& box) { return box.text == u"fourth" ? IDCANCEL : IDOK; });
    EXPECT_EQ(AfxMessageBox(u"fourth", MB_OKCANCEL), IDCANCEL);

    const auto shown = script.Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, u"first");
    EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[1].helpId, 7u);
    EXPECT_EQ(shown[2].answer, IDNO);
    EXPECT_EQ(shown[3].answer, IDCANCEL);
}

TEST(MessageBoxTest, ScriptsNestAndRestoreThePreviousProvider) {
    lxmfc::ScopedMessageBoxScript outer;
    {
        lxmfc::ScopedMessageBoxScript inner{IDNO};
        EXPECT_EQ(AfxMessageBox(u"inner", MB_YESNO), IDNO);
        EXPECT_EQ(inner.ShownCount(), 1u);
    }
    AfxMessageBox(u"outer");
    // The inner script's end put the outer one back. A count of 1 also shows that the inner box
    // was not recorded here.
    ASSERT_EQ(outer.ShownCount(), 1u);
    EXPECT_EQ(outer.Shown()[0].text, u"outer");
}

TEST(MessageBoxTest, ScriptServesBoxesFromManyThreads) {
    lxmfc::ScopedMessageBoxScript script;
    constexpr int kThreads = 8;
    for (int i = 0; i < kThreads; ++i) {
        script.QueueAnswer(IDYES);
    }
    std::atomic<int> yes{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            // The default button is No, so a Yes must come from the queue. Eight of them from
            // eight queued answers show that none was lost between threads.
            if (AfxMessageBox(u"question", MB_YESNO | MB_DEFBUTTON2) == IDYES) {
                ++yes;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(yes.load(), kThreads);
    EXPECT_EQ(script.ShownCount(), static_cast<std::size_t>(kThreads));
}

TEST(MessageBoxTest, HandlerMayHoldABoxOpenWhileTheTestWatches) {
    lxmfc::ScopedMessageBoxScript script;
    std::atomic<bool> release{false};
    script.SetHandler([&](const lxmfc::ShownMessageBox&) {
        while (!release.load()) {
            std::this_thread::yield();
        }
        return IDYES;
    });
    // Zero is no button's id, so it stands for a box not yet answered, here and in the script's
    // record.
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = AfxMessageBox(u"held", MB_YESNO); });
    // The box is recorded before its handler returns, so this wait ends while the worker is still
    // held. The time limit keeps a box that does not appear from hanging the test.
    ASSERT_TRUE(script.WaitForShown(1, std::chrono::seconds(10)));
    EXPECT_EQ(script.Shown()[0].answer, 0);  // still open
    EXPECT_EQ(answer.load(), 0);
    // Has to come before the join: the worker spins in the handler until it sees this.
    release = true;
    worker.join();
    EXPECT_EQ(answer.load(), IDYES);
    EXPECT_EQ(script.Shown()[0].answer, IDYES);
}

}  // namespace
