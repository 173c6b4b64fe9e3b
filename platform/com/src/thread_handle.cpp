/*
 * Gives threads Windows-style handles that can be waited on and closed. A HandleThread registers a
 * Completion in the process-wide HandleTable, and its thread signals that Completion when the work
 * ends. WaitForSingleObject turns the number back into the Completion and waits on it, while
 * CloseHandle only drops the table's entry and does not stop the thread. Failed calls leave their
 * reason in a per-thread error value.
 */
#include <lxcom/thread_handle.h>
#include <lxcom/thread_start.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

thread_local DWORD t_lastError = 0;

// The end of one thread, shared by its owner and every waiter.
struct Completion {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    // done changes under the mutex so that a waiter between testing it and going to sleep cannot
    // miss the notification. Notifying after the unlock spares the woken threads a second wait.
    void signal() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
    }
};

class HandleTable {
public:
    static HandleTable& instance() {
        static HandleTable table;
        return table;
    }

    HANDLE add(std::shared_ptr<Completion> completion) {
        std::lock_guard lock(m_mutex);
        // Multiples of 4 from 4, as Windows gives them; a number is not reused while the
        // process has handed out fewer than 2^29 of them.
        m_next = m_next >= 0x7FFFFFF8 ? 4 : m_next + 4;
        // After the count wraps to 4, numbers that are still open are stepped over.
        while (m_open.count(m_next) != 0) {
            m_next += 4;
        }
        m_open.emplace(m_next, std::move(completion));
        return LongToHandle(m_next);
    }

    // Hands out shared ownership, so a wait in progress outlives a CloseHandle on another thread.
    std::shared_ptr<Completion> find(HANDLE handle) {
        std::lock_guard lock(m_mutex);
        const auto it = m_open.find(HandleToLong(handle));
        return it == m_open.end() ? nullptr : it->second;
    }

    bool remove(HANDLE handle) {
        std::lock_guard lock(m_mutex);
        return m_open.erase(HandleToLong(handle)) != 0;
    }

private:
    std::mutex m_mutex;
    std::map<LONG, std::shared_ptr<Completion>> m_open;
    LONG m_next = 0;
};

}  // namespace

// Testing done covers both a thread that ended before the call and a spurious wakeup. With 0
// milliseconds this just polls.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    const std::shared_ptr<Completion> completion = HandleTable::instance().find(handle);
    if (!completion) {
        t_lastError = static_cast<DWORD>(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock lock(completion->mutex);
    if (milliseconds == INFINITE) {
        completion->ended.wait(lock, [&] { return completion->done; });
        return WAIT_OBJECT_0;
    }
    return completion->ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                      [&] { return completion->done; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
}

BOOL CloseHandle(HANDLE handle) {
    if (HandleTable::instance().remove(handle)) {
        return TRUE;
    }
    t_lastError = static_cast<DWORD>(ERROR_INVALID_HANDLE);
    return FALSE;
}

DWORD GetLastError() {
    return t_lastError;
}

namespace lxcom {

struct HandleThread::State {
    std::shared_ptr<Completion> completion = std::make_shared<Completion>();
    std::thread thread;
};

HandleThread::HandleThread(std::function<void()> work) : m_state(std::make_shared<State>()) {
    // Registered before the thread starts, so m_handle is already valid when the work begins.
    m_handle = HandleTable::instance().add(m_state->completion);
    try {
        // The thread keeps its own reference to the Completion, so it can still signal after the
        // work has destroyed this HandleThread.
        m_state->thread = start_thread([work = std::move(work), completion = m_state->completion] {
            try {
                work();
            } catch (...) {
                // The owner learns of failures through what the work leaves behind.
            }
            completion->signal();
        });
    } catch (...) {
        // A constructor that throws gets no destructor call, so the table entry has to be removed
        // here.
        CloseHandle(m_handle);
        throw;
    }
}

HandleThread::~HandleThread() {
    // A thread that joins itself gets an exception, which would end the process when thrown from a
    // destructor.
    if (m_state->thread.get_id() == std::this_thread::get_id()) {
        m_state->thread.detach();  // the work's last step destroys its owner
    } else if (m_state->thread.joinable()) {
        m_state->thread.join();
    }
    CloseHandle(m_handle);
}

// Goes to the Completion directly and so works after the handle is closed. Called from the work
// itself, it would never return.
void HandleThread::wait() const {
    Completion& completion = *m_state->completion;
    std::unique_lock lock(completion.mutex);
    completion.ended.wait(lock, [&] { return completion.done; });
}

}  // namespace lxcom
