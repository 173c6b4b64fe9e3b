#pragma once
// The engine's threads, started through lxcom::start_thread so that a lack of memory for a new
// thread is an error the run can report instead of the end of the process.

#include <functional>
#include <thread>

namespace engine_threads {

// Runs vMain on a new thread that has made its thread-local storage of this module and its
// allocator state. Raises std::system_error when there is no room for the thread.
std::thread co_StartThread(std::function<void()> vMain);

}  // namespace engine_threads
