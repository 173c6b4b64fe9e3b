#include <lxcom/thread_start.h>

#include <pthread.h>
#include <sys/mman.h>

#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace lxcom {

namespace {

// What a thread makes on first use besides its stack: thread-local storage and the allocator's
// per-thread caches and arena, a few megabytes at most.
constexpr std::size_t kSetUpRoom = std::size_t{4} << 20;

std::size_t default_stack_size() {
    std::size_t size = std::size_t{8} << 20;
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    return size;
}

// Whether the address space has room for `bytes` more: a mapping that is asked for and given
// back at once, so nothing is touched or kept.
bool has_room(std::size_t bytes) {
    void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        return false;
    }
    munmap(room, bytes);
    return true;
}

}  // namespace

std::thread start_thread(std::function<void()> body, void (*setUpModule)()) {
    if (!has_room(default_stack_size() + kSetUpRoom)) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no room for another thread");
    }
    struct {
        std::mutex mutex;
        std::condition_variable ready;
        bool setUp = false;
    } gate;
    std::thread thread([&gate, setUpModule, body = std::move(body)] {
        if (setUpModule != nullptr) {
            setUpModule();
        }
        void* volatile first = std::malloc(64);  // the allocator's state for this thread
        std::free(first);
        {
            // Notified under the lock: the starter cannot leave, and end the gate, before.
            std::lock_guard lock(gate.mutex);
            gate.setUp = true;
            gate.ready.notify_one();
        }
        body();
    });
    std::unique_lock lock(gate.mutex);
    gate.ready.wait(lock, [&gate] { return gate.setUp; });
    return thread;
}

}  // namespace lxcom
