#pragma once

#include <atomic>

#include <lxcom/com.h>
#include <msxml/cancel.h>

class CQ_ExportWorker;

// The state that the threads of one export run share: the thread that started the run (and,
// in dialog mode, asks the cancel question), the worker threads and the progress callback.
// Every engine object has its own, so two runs in one process never see each other's; the
// members keep the names the run has always given them. Atomic where two threads meet: the
// cancel question sets the flag while a worker reads it.
struct CQ_RunGlobals {
    // The cancel flag: cleared when a run starts, set by a cancel (question answered Yes, or
    // the progress callback answering FALSE), read by the entry loop before each entry.
    std::atomic<BOOL> g_bCancel{FALSE};
    // Id of the current worker thread of a dialog-mode run; 0 when no worker runs.
    std::atomic<DWORD> g_nThreadId{0};
    // The current worker thread; set and cleared with g_nThreadId.
    std::atomic<CQ_ExportWorker*> g_pThread{nullptr};
    // Reading number of the homonym group being built; used only on the thread of the entry
    // loop.
    int g_nHomonymNumber = 0;
    // Stops the transformation in progress when the run is cancelled from outside its thread
    // (the cancel question, or the progress callback asked during a long transformation).
    MSXML2::TransformCancellation coTransformCancel;
};
