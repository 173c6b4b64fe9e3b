#include "ThreadStart.h"

#include <pthread.h>
#include <sys/mman.h>

#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine_threads {

namespace {

// What a thread makes on first use besides its stack: the module's thread-local storage, the
// allocator's per-thread caches and arena (a new arena reserves whole megabytes).
constexpr std::size_t snc_SetUpRoom = std::size_t{16} << 20;

// Touched first on every started thread: the first use of any thread-local variable of this
// module makes the thread's storage for all of them.
thread_local bool t_bStarted = false;

std::size_t n_DefaultStackSize() {
    std::size_t nSize = std::size_t{8} << 20;
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &nSize);
        pthread_attr_destroy(&attr);
    }
    return nSize;
}

// Whether the address space has room for nBytes more: a mapping that is asked for and given
// back at once, so nothing is touched or kept.
bool b_HasRoom(std::size_t nBytes) {
    void* pRoom = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pRoom == MAP_FAILED) {
        return false;
    }
    munmap(pRoom, nBytes);
    return true;
}

}  // namespace

std::thread co_StartThread(std::function<void()> vMain) {
    if (!b_HasRoom(n_DefaultStackSize() + snc_SetUpRoom)) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no room for another thread");
    }
    struct {
        std::mutex mtx;
        std::condition_variable cv;
        bool bSetUp = false;
    } gate;
    std::thread thread([&gate, vMain = std::move(vMain)] {
        t_bStarted = true;
        void* volatile pFirst = std::malloc(64);  // the allocator's state for this thread
        std::free(pFirst);
        {
            // Notified under the lock: the starter cannot leave, and end the gate, before.
            std::lock_guard lock(gate.mtx);
            gate.bSetUp = true;
            gate.cv.notify_one();
        }
        vMain();
    });
    std::unique_lock lock(gate.mtx);
    gate.cv.wait(lock, [&gate] { return gate.bSetUp; });
    return thread;
}

}  // namespace engine_threads
