#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace entry_pipeline {

// How often the run's thread asks the progress callback again while it waits for the pool,
// so that a host's Cancel reaches a long transformation; and how long a transformation may
// still take once the run is cancelled.
inline constexpr std::chrono::milliseconds snc_AskInterval(250);

// Waits until bDone() holds, with the lock held; every interval without it, vLongWait is
// called with the lock released.
template <class Done, class LongWait>
void v_WaitOnRunThread(std::unique_lock<std::mutex>& lock, std::condition_variable& cvDone,
                       Done bDone, LongWait vLongWait) {
    while (!bDone()) {
        if (cvDone.wait_for(lock, snc_AskInterval) == std::cv_status::timeout && !bDone()) {
            lock.unlock();
            vLongWait();
            lock.lock();
        }
    }
}

}  // namespace entry_pipeline
