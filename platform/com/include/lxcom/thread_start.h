// Starting a thread so that a lack of memory is an error its starter can report.
//
// A new thread needs its stack, which std::thread reports when it cannot be had, and then, on
// first use, the allocator's state for it and, in every module loaded with dlopen, its copy of
// that module's thread-local storage: the allocator and the C library make those lazily and end
// the process (an abort, or a crash inside the allocator) when the address space has no room
// left. So a thread is started only when room for all of it is there, and it makes that state
// at once, before its starter goes on.
#pragma once

#include <functional>
#include <thread>

namespace lxcom {

// Runs body on a new thread once the thread has made its allocator state and, through
// setUpModule (a function of the calling module that touches one of its thread-local
// variables), the module's thread-local storage. Raises std::system_error
// (resource_unavailable_try_again) when there is no room for the thread or the system refuses it.
std::thread start_thread(std::function<void()> body, void (*setUpModule)() = nullptr);

}  // namespace lxcom
