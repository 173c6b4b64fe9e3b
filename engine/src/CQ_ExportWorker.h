#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include <lxcom/com.h>

// One worker thread of a dialog-mode run, created suspended: the thread exists from
// construction but waits behind a gate until v_Resume, so its id and object are published
// before it touches the run.
class CQ_ExportWorker {
public:
    using ThreadProc = unsigned (*)(void*);

    CQ_ExportWorker(ThreadProc pfnProc, void* pParam);
    // Resumes a worker that was never resumed (it then returns at once) and joins it.
    ~CQ_ExportWorker();

    CQ_ExportWorker(const CQ_ExportWorker&) = delete;
    CQ_ExportWorker& operator=(const CQ_ExportWorker&) = delete;

    DWORD n_GetThreadId() const { return m_nThreadId; }
    void v_Resume();
    // Waits for the thread to end; safe from several threads at once; a worker never joins
    // itself.
    void v_Join();
    bool b_IsCurrentThread() const { return std::this_thread::get_id() == m_idThread; }

private:
    void v_Main(ThreadProc pfnProc, void* pParam);

    DWORD m_nThreadId;
    std::mutex m_mtxJoin;
    std::mutex m_mtxGate;
    std::condition_variable m_cvGate;
    bool m_bResumed = false;
    bool m_bRun = true;
    std::thread m_thread;
    std::thread::id m_idThread;  // kept apart: m_thread changes when it is joined
};
