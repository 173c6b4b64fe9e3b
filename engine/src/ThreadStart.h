#pragma once
// Starting the engine's threads so that a lack of memory is an error the run can report.
//
// A new thread needs its stack, which std::thread reports when it cannot be had, and then, on
// first use, its copy of the module's thread-local storage and the allocator's state for it:
// the C library and the allocator make those lazily and end the process (an abort, or a crash
// inside the allocator) when the address space has no room left. So a thread is started only
// when room for all of it is there, and it makes that state at once, before the starter goes on.

#include <functional>
#include <thread>

namespace engine_threads {

// Runs vMain on a new thread once the thread has made its thread-local storage and allocator
// state. Raises std::system_error (resource_unavailable_try_again) when there is no room for
// the thread or the system refuses it.
std::thread co_StartThread(std::function<void()> vMain);

}  // namespace engine_threads
