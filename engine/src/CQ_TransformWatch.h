#pragma once
// While a transformation of a script-mode run takes long, the run's thread cannot call the
// progress callback, so a host's Cancel would wait for the transformation's end. The watch asks
// the callback again from a thread of its own, once an interval has passed in one
// transformation and every interval after that.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class CQ_TransformWatch {
public:
    // vAsk is called on the watch's thread.
    CQ_TransformWatch(std::chrono::milliseconds interval, std::function<void()> vAsk);
    ~CQ_TransformWatch();
    CQ_TransformWatch(const CQ_TransformWatch&) = delete;
    CQ_TransformWatch& operator=(const CQ_TransformWatch&) = delete;

    // Marks one transformation of the run's thread; a null watch marks nothing.
    class Scope {
    public:
        explicit Scope(CQ_TransformWatch* pWatch);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CQ_TransformWatch* m_pWatch;
    };

private:
    void v_Watch();

    const std::chrono::milliseconds m_interval;
    const std::function<void()> m_vAsk;
    std::mutex m_mtx;
    std::condition_variable m_cvStop;
    bool m_bStop = false;
    // When the transformation in progress began or the callback was last asked in it; empty
    // while none runs.
    std::optional<std::chrono::steady_clock::time_point> m_tpSince;
    std::thread m_thread;
};
