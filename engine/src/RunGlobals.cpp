/*
 * Defines process-wide run state, which starts uncancelled with no worker thread.
 */
#include <engine/RunGlobals.h>

std::atomic<BOOL> g_bCancel{FALSE};
std::atomic<DWORD> g_nThreadId{0};
std::atomic<CQ_ExportWorker*> g_pThread{nullptr};
int g_nHomonymNumber = 0;
