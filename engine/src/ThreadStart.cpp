#include "ThreadStart.h"

#include <lxcom/thread_start.h>
#include <msxml/thread_setup.h>

namespace engine_threads {

namespace {

// The first use of any thread-local variable of this module makes the thread's storage for
// all of them; libxml2's per-thread state is made with it.
thread_local bool t_bStarted = false;

void v_SetUpModuleStorage() {
    t_bStarted = true;
    MSXML2::PrepareThread();
}

}  // namespace

std::thread co_StartThread(std::function<void()> vMain) {
    return lxcom::start_thread(std::move(vMain), &v_SetUpModuleStorage);
}

}  // namespace engine_threads
