#include "CQ_ExportWorker.h"

#include "ThreadStart.h"

#include <atomic>

namespace {

// Worker ids are never 0, which stands for "no worker".
DWORD n_NextThreadId() {
    static std::atomic<DWORD> s_nLast{0};
    DWORD nId = ++s_nLast;
    return nId != 0 ? nId : ++s_nLast;
}

}  // namespace

CQ_ExportWorker::CQ_ExportWorker(ThreadProc pfnProc, void* pParam)
    : m_nThreadId(n_NextThreadId()),
      m_thread(
          engine_threads::co_StartThread([this, pfnProc, pParam] { v_Main(pfnProc, pParam); })),
      m_idThread(m_thread.get_id()) {}

CQ_ExportWorker::~CQ_ExportWorker() {
    {
        std::lock_guard lock(m_mtxGate);
        if (!m_bResumed) {
            m_bRun = false;
            m_bResumed = true;
        }
    }
    m_cvGate.notify_all();
    std::lock_guard lock(m_mtxJoin);
    if (!m_thread.joinable()) {
        return;
    }
    if (b_IsCurrentThread()) {
        // Destroyed from its own thread (an owner deleting the engine from a listener): the
        // thread is about to end and cannot wait for itself.
        m_thread.detach();
        return;
    }
    m_thread.join();
}

void CQ_ExportWorker::v_Resume() {
    {
        std::lock_guard lock(m_mtxGate);
        m_bResumed = true;
    }
    m_cvGate.notify_all();
}

void CQ_ExportWorker::v_Join() {
    std::lock_guard lock(m_mtxJoin);
    if (m_thread.joinable() && !b_IsCurrentThread()) {
        m_thread.join();
    }
}

void CQ_ExportWorker::v_Main(ThreadProc pfnProc, void* pParam) {
    {
        std::unique_lock lock(m_mtxGate);
        m_cvGate.wait(lock, [this] { return m_bResumed; });
        if (!m_bRun) {
            return;
        }
    }
    pfnProc(pParam);
}
