// The threads of a run: one worker per batch in dialog mode, the calling thread in script mode,
// and the cancel question that holds the worker at an entry boundary.
#include <engine/CQ_Kernel.h>

#include <new>
#include <system_error>

#include <mfc/afx.h>

#include "CQ_ExportWorker.h"
#include "EngineStrings.h"

namespace {

// COM for the thread that runs a batch, for as long as the batch runs.
class CQ_ComThreadScope {
public:
    CQ_ComThreadScope() { (void)CoInitialize(nullptr); }
    ~CQ_ComThreadScope() { CoUninitialize(); }
    CQ_ComThreadScope(const CQ_ComThreadScope&) = delete;
    CQ_ComThreadScope& operator=(const CQ_ComThreadScope&) = delete;
};

}  // namespace

unsigned CQ_Kernel::sn_ExportThread(void* pParam) {
    auto* pKernel = static_cast<CQ_Kernel*>(pParam);
    CQ_ComThreadScope coCom;
    MSXML2::TransformCancelScope coCancel(pKernel->m_coRun.coTransformCancel);
    if (pKernel->m_bScriptMode) {
        // Errors reach the caller of b_StartExport once the log has recorded them.
        do {
            pKernel->m_bNextBatchHere = FALSE;
            try {
                pKernel->v_RunBatch();
            } catch (const _com_error& error) {
                pKernel->v_AbortRun(nullptr, error);
                pKernel->v_RaiseFailedRun(error);
            }
        } while (pKernel->m_bNextBatchHere);
        return 0;
    }

    // A worker thread: nothing may escape it. An error outside the per-entry handling ends
    // the run with the log, message 1 and message 2, so the wizard closes.
    auto vEndAfterError = [pKernel](const _com_error& error) {
        try {
            pKernel->v_AbortRun(nullptr, error);
        } catch (...) {
            // A listener that fails while the run ends must not take the process with it.
        }
    };
    try {
        pKernel->v_RunBatch();
    } catch (const _com_error& error) {
        vEndAfterError(error);
    } catch (const std::bad_alloc&) {
        vEndAfterError(_com_error(E_OUTOFMEMORY));
    } catch (...) {
        vEndAfterError(_com_error(E_UNEXPECTED));
    }
    return 0;
}

void CQ_Kernel::v_RunOnThisThread() {
    sn_ExportThread(this);
}

BOOL CQ_Kernel::b_CallProgress(int nPercent) {
    m_nLastPercent = nPercent;
    return m_pEventProcessor->vb_OnProgress(nPercent, 0);
}

void CQ_Kernel::v_CancelRun() {
    m_coRun.g_bCancel = TRUE;
    m_coRun.coTransformCancel.Cancel();
}

void CQ_Kernel::v_StartThread() {
    v_RegisterTermbase();

    std::shared_ptr<CQ_ExportWorker> pWorker;
    try {
        pWorker = std::make_shared<CQ_ExportWorker>(&CQ_Kernel::sn_ExportThread, this);
    } catch (const std::system_error&) {
        _com_issue_error(E_OUTOFMEMORY);  // no thread to be had: a COM error like any other
    }
    CQ_ExportWorker* pStarted = pWorker.get();
    std::shared_ptr<CQ_ExportWorker> pEnded;
    {
        std::lock_guard lock(m_mtxWorkers);
        // The worker that calls this is about to end; its predecessor has ended already and
        // is joined here, outside the lock.
        pEnded = std::move(m_pPreviousWorker);
        m_pPreviousWorker = std::move(m_pCurrentWorker);
        m_pCurrentWorker = pWorker;
    }
    pEnded.reset();
    m_coRun.g_pThread = pStarted;
    m_coRun.g_nThreadId = pStarted->n_GetThreadId();
    pStarted->v_Resume();
}

void CQ_Kernel::v_WaitForLastWorker() {
    // Each worker starts its successor before it ends, so waiting for the current one and
    // then looking again reaches the last worker of the run.
    for (;;) {
        std::shared_ptr<CQ_ExportWorker> pWorker;
        {
            std::lock_guard lock(m_mtxWorkers);
            pWorker = m_pCurrentWorker;
        }
        if (!pWorker || pWorker->b_IsCurrentThread()) {
            break;
        }
        pWorker->v_Join();
        std::lock_guard lock(m_mtxWorkers);
        if (m_pCurrentWorker == pWorker) {
            break;
        }
    }
    std::shared_ptr<CQ_ExportWorker> pCurrent;
    std::shared_ptr<CQ_ExportWorker> pPrevious;
    {
        std::lock_guard lock(m_mtxWorkers);
        pCurrent = std::move(m_pCurrentWorker);
        pPrevious = std::move(m_pPreviousWorker);
    }
}

void CQ_Kernel::v_HoldAtEntryBoundary() {
    std::unique_lock lock(m_mtxHold);
    m_cvHold.wait(lock, [this] { return !m_bHold; });
}

BOOL CQ_Kernel::b_AskCancel() {
    {
        std::lock_guard lock(m_mtxHold);
        if (m_coRun.g_nThreadId == 0) {
            return TRUE;
        }
        m_bHold = true;
    }
    const int nAnswer = AfxMessageBox(engine_strings::co_Load(IDS_CANCEL_QUESTION).qcuz_Get(),
                                      MB_YESNO | MB_ICONQUESTION, 0);
    {
        std::lock_guard lock(m_mtxHold);
        if (nAnswer == IDYES) {
            v_CancelRun();
        }
        m_bHold = false;
    }
    m_cvHold.notify_all();
    return FALSE;
}
