#pragma once
// A scripted message-box provider for tests: installed for its lifetime, it answers boxes from
// a queue (then from a handler, then with the default button) and records every box shown.
// Boxes may come from any thread.

#include <mfc/messagebox.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace lxmfc {

struct ShownMessageBox {
    std::u16string text;
    UINT type = MB_OK;
    UINT helpId = 0;
    int answer = 0;
};

class ScopedMessageBoxScript : public MessageBoxProvider {
public:
    using Handler = std::function<int(const ShownMessageBox& box)>;

    explicit ScopedMessageBoxScript(std::initializer_list<int> answers = {});
    ~ScopedMessageBoxScript() override;
    ScopedMessageBoxScript(const ScopedMessageBoxScript&) = delete;
    ScopedMessageBoxScript& operator=(const ScopedMessageBoxScript&) = delete;

    // Appends an answer for the next unanswered box.
    void QueueAnswer(int answer);
    // Answers boxes once the queue is empty; it runs on the thread that shows the box, without
    // the script's lock held, so it may block (for example until a test lets a box close).
    void SetHandler(Handler handler);

    std::vector<ShownMessageBox> Shown() const;
    std::size_t ShownCount() const;
    // Waits until at least `count` boxes have been shown (answered or still open).
    bool WaitForShown(std::size_t count, std::chrono::milliseconds timeout) const;

    int Show(const MessageBoxRequest& request) override;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_shownChanged;
    std::deque<int> m_answers;
    Handler m_handler;
    std::vector<ShownMessageBox> m_shown;
    MessageBoxProvider* m_previous = nullptr;
};

}  // namespace lxmfc
