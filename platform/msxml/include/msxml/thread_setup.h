// Setting up a new thread for the DOM documents before it does any work.
#pragma once

namespace MSXML2 {

// Makes libxml2's per-thread state for the calling thread. libxml2 makes it on a thread's first
// call and, when memory runs out just then, reports the failure through that same state without
// end; a thread that calls this first, while its starter knows there is room, never meets that.
void PrepareThread();

}  // namespace MSXML2
