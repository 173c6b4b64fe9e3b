// Messages posted from worker threads reach the dialog on its own thread, in order, also
// while the dialog's thread holds a worker behind a question on screen.
#include <mfc/testing/messagebox_script.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "window_test_support.h"

namespace lxmfc::testing {
namespace {

constexpr UINT WM_WORK = WM_USER + 1;
constexpr UINT WM_WORK_DONE = WM_USER + 2;
constexpr int kWorkers = 4;
constexpr int kMessages = 300;

// Receives the workers' messages; the Cancel button asks, as a running export does, while the
// workers wait at their next boundary.
class Receiver : public CDialog {
public:
    Receiver() : CDialog(kControlsDialog) {}

    std::vector<std::vector<int>> received = std::vector<std::vector<int>>(kWorkers);
    bool allOnWindowThread = true;
    int workersDone = 0;

    // The hold the workers look at before each message.
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;
    bool asked = false;  // the question has been up (stays set)
    int workersHeld = 0;

    void WaitWhileHeld() {
        std::unique_lock lock(mutex);
        if (hold) {
            ++workersHeld;
            changed.notify_all();
            changed.wait(lock, [this] { return !hold; });
        }
    }

protected:
    void OnCancel() override {
        {
            std::lock_guard lock(mutex);
            hold = true;
            asked = true;
        }
        AfxMessageBox(u"Are you sure?", MB_YESNO | MB_ICONQUESTION);
        {
            std::lock_guard lock(mutex);
            hold = false;
        }
        changed.notify_all();
    }

    afx_msg LRESULT OnWork(WPARAM worker, LPARAM sequence) {
        allOnWindowThread = allOnWindowThread && QThread::currentThread() == qApp->thread();
        received[worker].push_back(static_cast<int>(sequence));
        return 0;
    }
    afx_msg LRESULT OnWorkDone(WPARAM, LPARAM) {
        if (++workersDone == kWorkers) {
            EndDialog(IDOK);
        }
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Receiver, CDialog)
ON_MESSAGE(WM_WORK, &Receiver::OnWork)
ON_MESSAGE(WM_WORK_DONE, &Receiver::OnWorkDone)
END_MESSAGE_MAP()

using PostedMessagesTest = WindowTest;

TEST_F(PostedMessagesTest, WorkersPostInOrderWithoutDeadlockWhileAQuestionHoldsThem) {
    Receiver dialog;
    ScopedMessageBoxScript boxes;
    // The question stays on screen until every worker is held, as a person would take time.
    boxes.SetHandler([&](const ShownMessageBox&) {
        std::unique_lock lock(dialog.mutex);
        dialog.changed.wait(lock, [&] { return dialog.workersHeld == kWorkers; });
        return IDNO;
    });
    std::vector<std::thread> workers;
    std::atomic<int> started{0};
    PostToWindowThread([&] {
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, w] {
                ++started;
                for (int i = 0; i < kMessages; ++i) {
                    if (i == kMessages / 2) {
                        // Half-way: wait until the question has come up (a worker may have
                        // been held before and released already), then stop at the hold.
                        while (true) {
                            {
                                std::lock_guard lock(dialog.mutex);
                                if (dialog.asked) {
                                    break;
                                }
                            }
                            std::this_thread::yield();
                        }
                    }
                    dialog.WaitWhileHeld();
                    dialog.PostMessage(WM_WORK, static_cast<WPARAM>(w), i);
                }
                dialog.PostMessage(WM_WORK_DONE);
            });
        }
        user::WaitUntil([&] { return started == kWorkers; });
        user::Click(dialog, IDCANCEL);  // the question, while the workers run
    });
    EXPECT_EQ(RunModal(dialog, [] {}), IDOK);
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_TRUE(dialog.allOnWindowThread);
    EXPECT_EQ(boxes.ShownCount(), 1u);
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(dialog.received[w].size(), static_cast<std::size_t>(kMessages)) << w;
        for (int i = 0; i < kMessages; ++i) {
            ASSERT_EQ(dialog.received[w][i], i) << w;
        }
    }
}

TEST_F(PostedMessagesTest, MessagesToAWindowThatWentAreDropped) {
    Receiver dialog;
    std::atomic<bool> stop{false};
    std::thread worker;
    PostToWindowThread([&] {
        worker = std::thread([&] {
            while (!stop) {
                dialog.PostMessage(WM_WORK, 0, 0);
                std::this_thread::yield();
            }
        });
        user::WaitUntil([&] { return !dialog.received[0].empty(); });
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The worker goes on posting to the ended dialog for a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::size_t count = dialog.received[0].size();
    QCoreApplication::processEvents();
    stop = true;
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.received[0].size(), count);
}

}  // namespace
}  // namespace lxmfc::testing
