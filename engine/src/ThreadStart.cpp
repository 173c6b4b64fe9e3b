#include "ThreadStart.h"

#include <lxcom/thread_start.h>

namespace engine_threads {

namespace {

// The first use of any thread-local variable of this module makes the thread's storage for
// all of them.
thread_local bool t_bStarted = false;

void v_SetUpModuleStorage() {
    t_bStarted = true;
}

}  // namespace

std::thread co_StartThread(std::function<void()> vMain) {
    return lxcom::start_thread(std::move(vMain), &v_SetUpModuleStorage);
}

}  // namespace engine_threads
