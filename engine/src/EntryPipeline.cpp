// The entry pipeline: the entry-local steps of a batch on a pool of threads, several entries
// at once, while the run's own thread takes the results in the entries' order and does
// everything that depends on that order (progress, log lines, homonym grouping, headings,
// writing). A run gives the same export file and log for any number of threads.
#include <engine/CQ_Kernel.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "CQ_EntryBatch.h"
#include "CQ_EntryPool.h"
#include "CQ_PreparedEntry.h"
#include "DomDocuments.h"
#include "RunThreadWait.h"

namespace {

// The default number of threads: the machine's cores, but no more than eight. Entries take no
// process-wide lock but libxml2's, twice per transformation (the result document's share of
// the context's dictionary), so more threads keep helping; beyond eight they help little, while
// each adds its read connection and its share of entries in work to the memory.
constexpr unsigned snc_DefaultJobsAtMost = 8;

unsigned n_JobsFromEnvironment() {
    const char* pszJobs = std::getenv("LXEXPORT_JOBS");
    if (pszJobs == nullptr || *pszJobs == '\0') {
        return 0;
    }
    char* pEnd = nullptr;
    const long nJobs = std::strtol(pszJobs, &pEnd, 10);
    return *pEnd == '\0' && nJobs > 0 && nJobs <= 1024 ? static_cast<unsigned>(nJobs) : 0;
}

}  // namespace

unsigned CQ_Kernel::n_GetJobs() {
    if (m_nJobs == 0) {
        m_nJobs = n_JobsFromEnvironment();
    }
    if (m_nJobs == 0) {
        m_nJobs = std::clamp(std::thread::hardware_concurrency(), 1u, snc_DefaultJobsAtMost);
    }
    return m_nJobs;
}

std::unique_ptr<CQ_EntryThreadContext> CQ_Kernel::p_MakeThreadContext() {
    auto pContext = std::make_unique<CQ_EntryThreadContext>();
    try {
        HRESULT hr = m_xoGlobalInterfaceTable->GetInterfaceFromGlobal(
            m_nTermbaseCookie, lxcom::uuidof<ILxTermbase>(),
            reinterpret_cast<void**>(&pContext->xoTermbase));
        if (FAILED(hr)) {
            _com_issue_error(hr);
        }
        // Compiled stylesheets belong to their document: each thread compiles its own.
        auto xoLoad = [](const CQ_UString& coText) {
            MSXML2::IXMLDOMDocument2Ptr xoSheet = engine_dom::xo_CreateDocument();
            xoSheet->Putasync(VARIANT_FALSE);
            if (!coText.b_IsEmpty()) {
                engine_dom::v_LoadStylesheetOrRaise(xoSheet, coText);
            }
            return xoSheet;
        };
        pContext->xoOrderXsl = xoLoad(m_coOrderXslText);
        pContext->xoTextXsl = xoLoad(m_coTextXslText);
    } catch (const _com_error& error) {
        pContext->oFailure = error;
    }
    return pContext;
}

void CQ_Kernel::v_StopEntryPool() noexcept {
    m_pEntryPool.reset();
}

BOOL CQ_Kernel::b_HasEntryPool() {
    if (!m_pEntryPool && !m_bNoEntryPool) {
        try {
            m_pEntryPool = std::make_unique<CQ_EntryPool>(n_GetJobs(), m_coRun.coTransformCancel,
                                                          [this] { return p_MakeThreadContext(); });
        } catch (const std::system_error&) {
            // Not one thread to be had: the run's thread does every step, with the same result.
            m_bNoEntryPool = TRUE;
        }
    }
    return m_pEntryPool != nullptr;
}

BOOL CQ_Kernel::b_WorksOnPool() {
    // The progress callback is called on the run's thread only; with one, even a single job
    // works beside the run's thread, which stays free to ask the callback during a long
    // transformation (without any thread to be had, the callback waits for the entry's end).
    return (n_GetJobs() > 1 || m_pEventProcessor != nullptr) && b_HasEntryPool();
}

void CQ_Kernel::v_OnLongWait() {
    if (m_coRun.g_bCancel) {
        // The callback is not asked again after its Cancel: the transformation has had its time.
        m_coRun.coTransformCancel.Cancel();
    } else if (m_pEventProcessor != nullptr && !b_CallProgress(m_nLastPercent)) {
        v_CancelRun();
    }
}

void CQ_Kernel::v_PrepareOutputBesideRun(BOOL bSkipOrder, MSXML2::IXMLDOMDocument2Ptr xoEntry,
                                         const _bstr_t& bstrEntryXml,
                                         CQ_PreparedEntry& coPrepared) {
    auto vPrepare = [&](CQ_EntryThreadContext* pContext) {
        try {
            if (pContext == nullptr) {
                _com_issue_error(E_OUTOFMEMORY);
            }
            v_PrepareOutput(*pContext, bSkipOrder, xoEntry, &bstrEntryXml, coPrepared);
        } catch (const _com_error& error) {
            coPrepared.eOutcome = CQ_PreparedEntry::et_Outcome::ec_Failed;
            coPrepared.oError = error;
        }
    };
    if (!b_WorksOnPool()) {
        vPrepare(m_pRunContext.get());
        return;
    }
    // The task still takes the lock after it is done, so the state outlives this call.
    struct Wait {
        std::mutex mtx;
        std::condition_variable cvDone;
        bool bDone = false;
    };
    auto pWait = std::make_shared<Wait>();
    std::vector<CQ_EntryPool::Task> aoTask;
    aoTask.emplace_back([&vPrepare, pWait](CQ_EntryThreadContext* pContext) {
        vPrepare(pContext);
        std::lock_guard lock(pWait->mtx);
        pWait->bDone = true;
        pWait->cvDone.notify_one();
    });
    m_pEntryPool->v_Post(std::move(aoTask));
    // A callback that raises ends the run, but only once the task is done with this call's
    // state; the transformation is stopped for that.
    std::exception_ptr pFailure;
    std::unique_lock lock(pWait->mtx);
    entry_pipeline::v_WaitOnRunThread(
        lock, pWait->cvDone, [&] { return pWait->bDone; },
        [&] {
            try {
                v_OnLongWait();
            } catch (...) {
                pFailure = std::current_exception();
                m_coRun.coTransformCancel.Cancel();
            }
        });
    if (pFailure) {
        std::rethrow_exception(pFailure);
    }
}

void CQ_Kernel::v_RunEntriesOnPool(const std::vector<CQ_EntryTask>& aoTasks,
                                   const CQ_BatchFlags& coFlags, unsigned nStep) {
    CQ_EntryBatch coBatch(
        *m_pEntryPool, aoTasks.size(),
        [&](CQ_EntryThreadContext& coContext, std::size_t i, CQ_PreparedEntry& coPrepared) {
            v_PrepareEntry(coContext, aoTasks[i], coFlags, coPrepared);
        },
        [&](std::size_t i) { return aoTasks[i].nEntry != 0; }, m_coRun.g_bCancel);
    for (std::size_t i = 0; i < aoTasks.size(); ++i) {
        v_HoldAtEntryBoundary();
        if (m_coRun.g_bCancel) {
            break;
        }
        coBatch.v_MoveTo(i);
        if (aoTasks[i].nEntry == 0) {
            continue;  // not counted, reported or written
        }
        v_ReportProgress(nStep);
        CQ_PreparedEntry& coPrepared = coBatch.rco_Await(i, [this] { v_OnLongWait(); });
        v_FinishEntry(aoTasks[i], coPrepared);
        coPrepared = CQ_PreparedEntry();  // its documents and text go now
    }
}
