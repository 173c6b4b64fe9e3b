#pragma once

#include <atomic>

#include <lxcom/com.h>

class CQ_ExportWorker;

// Process-wide state of the export run, shared by every engine object, the wizard's thread and
// the worker threads. Atomic, because the wizard's thread and a worker read and write them
// concurrently (the cancel flag is set by the cancel question while the worker reads it).

// The cancel flag: cleared when a run starts, set by a cancel (question answered Yes, or the
// progress callback answering FALSE), read by the entry loop before each entry.
extern std::atomic<BOOL> g_bCancel;
// Id of the current worker thread of a dialog-mode run; 0 when no worker runs.
extern std::atomic<DWORD> g_nThreadId;
// The current worker thread; set and cleared with g_nThreadId.
extern std::atomic<CQ_ExportWorker*> g_pThread;
// Reading number of the homonym group being built; used only on the thread of the entry loop.
extern int g_nHomonymNumber;
