// The entry pipeline: the entry-local steps of a batch on a pool of threads, several entries
// at once, while the run's own thread takes the results in the entries' order and does
// everything that depends on that order (progress, log lines, homonym grouping, headings,
// writing). A run gives the same export file and log for any number of threads.
#include <engine/CQ_Kernel.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "CQ_EntryBatch.h"
#include "CQ_EntryPool.h"
#include "CQ_OutputQueue.h"
#include "CQ_PreparedEntry.h"
#include "DomDocuments.h"

namespace {

// The default number of threads: the machine's cores, but no more than six. Four
// transformations run at once in the process (libxml2's process-wide lock, taken twice per
// transformation, puts more to sleep on one another), and the run's own thread writes every
// entry; two threads beyond four keep the transformations' slots busy while the others fetch,
// parse and serialise. Measured at 100,000 and 1,000,000 entries, six threads were the fastest
// for the light text and HTML exports and within a few percent for the complete export, while
// each thread adds its read connection and its share of entries in work to the memory.
constexpr unsigned snc_DefaultJobsAtMost = 6;

// How much output may wait for articles in work, per thread: as many articles as the pool has
// entries in work ahead of the run's thread and more, so that the run's thread waits only for
// a transformation that takes long; few enough to keep memory flat.
constexpr std::size_t snc_QueuedOutputPerThread = 32;

// Finished entries handed to the pool at a time to be freed: one task for several.
constexpr std::size_t snc_FreedTogether = 16;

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
    m_aoFinished.clear();
    if (m_pOutputQueue) {
        m_pOutputQueue->v_Clear();  // a run that ended with an error writes none of it
    }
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

CQ_OutputQueue& CQ_Kernel::rco_GetOutputQueue() {
    if (!m_pOutputQueue) {
        m_pOutputQueue =
            std::make_unique<CQ_OutputQueue>(snc_QueuedOutputPerThread * std::max(n_GetJobs(), 1u));
    }
    return *m_pOutputQueue;
}

void CQ_Kernel::v_WriteQueuedOutput(BOOL bAll) {
    CQ_OutputQueue& coQueue = rco_GetOutputQueue();
    const auto vLongWait = [this] {
        try {
            v_OnLongWait();
        } catch (...) {
            // A callback that raises ends the run: the transformations in work stop for it.
            // Their tasks keep their results to themselves, so nothing waits for them.
            m_coRun.coTransformCancel.Cancel();
            throw;
        }
    };
    if (bAll) {
        coQueue.v_FinishAll(vLongWait);
    } else {
        coQueue.v_MakeRoom(vLongWait);
    }
}

void CQ_Kernel::v_WriteInOrder(OutputStep vStep) {
    rco_GetOutputQueue().v_Push(std::move(vStep));
    v_WriteQueuedOutput(FALSE);
}

void CQ_Kernel::v_QueueArticle(PrepareArticle vPrepare, std::vector<long> anEntries) {
    OutputStep vWrite = [this, anEntries = std::move(anEntries)](CQ_PreparedEntry* pPrepared) {
        return b_WriteArticle(*pPrepared, anEntries) != FALSE;
    };
    const auto vRun = [](const PrepareArticle& vRunPrepare, CQ_EntryThreadContext* pContext,
                         CQ_PreparedEntry& coPrepared) {
        try {
            if (pContext == nullptr) {
                _com_issue_error(E_OUTOFMEMORY);
            }
            vRunPrepare(*pContext, coPrepared);
        } catch (const _com_error& error) {
            coPrepared.v_Fail(error);
        }
    };
    if (!b_WorksOnPool()) {
        auto pPrepared = std::make_shared<CQ_PreparedEntry>();
        vRun(vPrepare, m_pRunContext.get(), *pPrepared);
        v_WriteInOrder([vWrite = std::move(vWrite), pPrepared](CQ_PreparedEntry*) {
            return vWrite(pPrepared.get());
        });
        return;
    }
    v_WriteQueuedOutput(FALSE);
    const std::shared_ptr<CQ_OutputQueue::Result> pResult =
        rco_GetOutputQueue().p_PushArticle(std::move(vWrite));
    if (!pResult) {
        return;  // the cancel cut the export before it
    }
    std::vector<CQ_EntryPool::Task> aoTask;
    try {
        aoTask.emplace_back(
            [vRun, vPrepare = std::move(vPrepare), pResult](CQ_EntryThreadContext* pContext) {
                vRun(vPrepare, pContext, pResult->coPrepared);
                pResult->v_SetDone();
            });
        m_pEntryPool->v_Post(std::move(aoTask));
    } catch (const std::bad_alloc&) {
        // Queued already: it is written as an article that had no memory.
        pResult->coPrepared.v_Fail(_com_error(E_OUTOFMEMORY));
        pResult->v_SetDone();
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
        v_FreeLater(coPrepared);
    }
    v_FreeFinished();
}

void CQ_Kernel::v_FreeLater(CQ_PreparedEntry& coFinished) {
    if (!coFinished.xoEntry && !coFinished.pAlone) {
        // Only text: freed here at once costs less than a task would, and a string freed on
        // another thread than its own made the export of every entry slower.
        coFinished = CQ_PreparedEntry();
        return;
    }
    m_aoFinished.push_back(std::exchange(coFinished, CQ_PreparedEntry()));
    if (m_aoFinished.size() >= snc_FreedTogether) {
        v_FreeFinished();
    }
}

void CQ_Kernel::v_FreeFinished() {
    if (m_aoFinished.empty()) {
        return;
    }
    if (!m_pEntryPool) {
        m_aoFinished.clear();
        return;
    }
    auto pFinished = std::make_shared<std::vector<CQ_PreparedEntry>>(std::move(m_aoFinished));
    m_aoFinished.clear();
    std::vector<CQ_EntryPool::Task> aoTask;
    aoTask.emplace_back([pFinished](CQ_EntryThreadContext*) { pFinished->clear(); });
    m_pEntryPool->v_Post(std::move(aoTask));
}
