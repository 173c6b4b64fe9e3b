/*
 * Initialises the library, then has libxml2 create this thread's global state.
 */
#include <msxml/thread_setup.h>

#include <libxml/threads.h>

#include "library.h"

namespace MSXML2 {

void PrepareThread() {
    detail::ensure_library();
    xmlGetGlobalState();
}

}  // namespace MSXML2
