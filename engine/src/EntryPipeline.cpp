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

#include "CQ_EntryPool.h"
#include "CQ_PreparedEntry.h"
#include "DomDocuments.h"

namespace {

// The default number of threads: the machine's cores, but no more than eight. Entries take no
// process-wide lock but libxml2's, twice per transformation (the result document's share of
// the context's dictionary), so more threads keep helping; beyond eight they help little, while
// each adds its read connection and its share of entries in work to the memory.
constexpr unsigned snc_DefaultJobsAtMost = 8;

// How far the pool may work ahead of the run's thread, in entries per thread: enough to keep
// every thread busy while the run's thread writes, and to hand over bursts long enough that
// the threads are not woken every few entries; few enough to keep memory flat (a few dozen
// entries in work).
constexpr std::size_t snc_AheadPerThread = 16;

// How often the run's thread asks the progress callback again while it waits for the pool,
// so that a host's Cancel reaches a long transformation; and how long a transformation may
// still take once the run is cancelled.
constexpr std::chrono::milliseconds snc_AskInterval(250);

unsigned n_JobsFromEnvironment() {
    const char* pszJobs = std::getenv("LXEXPORT_JOBS");
    if (pszJobs == nullptr || *pszJobs == '\0') {
        return 0;
    }
    char* pEnd = nullptr;
    const long nJobs = std::strtol(pszJobs, &pEnd, 10);
    return *pEnd == '\0' && nJobs > 0 && nJobs <= 1024 ? static_cast<unsigned>(nJobs) : 0;
}

// Waits until bDone() holds, with the lock held; every interval without it, vLongWait is
// called with the lock released.
template <class Done, class LongWait>
void v_WaitOnRunThread(std::unique_lock<std::mutex>& lock, std::condition_variable& cvDone,
                       Done bDone, LongWait vLongWait) {
    while (!bDone()) {
        if (cvDone.wait_for(lock, snc_AskInterval) == std::cv_status::timeout && !bDone()) {
            lock.unlock();
            vLongWait();
            lock.lock();
        }
    }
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
    v_WaitOnRunThread(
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
    CQ_EntryPool& coPool = *m_pEntryPool;

    // One slot per entry of the batch; a slot is the pool's until it is done, then the run's
    // thread's. A finished task takes the lock only to wake the run's thread, when that waits
    // for its slot or for the last task while the batch drains: five threads taking it for
    // every entry kept waking one another. The tasks share the state, because a task still
    // reads it after its count has let the run's thread go on.
    constexpr std::size_t snc_NoSlot = static_cast<std::size_t>(-1);
    constexpr std::size_t snc_AllSlots = static_cast<std::size_t>(-2);
    struct Slot {
        CQ_PreparedEntry coPrepared;
        std::atomic<bool> bDone{false};
    };
    struct Batch {
        explicit Batch(std::size_t nEntries) : aoSlots(nEntries) {}
        std::vector<Slot> aoSlots;
        std::mutex mtx;
        std::condition_variable cvDone;
        std::atomic<std::size_t> nAwaited{snc_NoSlot};
        std::atomic<std::size_t> nPosted{0};
        std::atomic<std::size_t> nFinished{0};
        // The entry the run's thread is at; after a cancel the pool starts no entry beyond it.
        std::atomic<std::size_t> nCurrent{0};
        std::atomic<bool> bAbandoned{false};
    };
    auto pBatch = std::make_shared<Batch>(aoTasks.size());
    Batch& coBatch = *pBatch;

    auto vTask = [&](std::size_t i) {
        return [&, pBatch, i](CQ_EntryThreadContext* pContext) {
            Slot& coSlot = pBatch->aoSlots[i];
            const bool bSkip = pBatch->bAbandoned.load() ||
                               (m_coRun.g_bCancel.load() && i > pBatch->nCurrent.load());
            if (!bSkip) {
                if (pContext == nullptr) {
                    coSlot.coPrepared.eOutcome = CQ_PreparedEntry::et_Outcome::ec_Failed;
                    coSlot.coPrepared.oError = _com_error(E_OUTOFMEMORY);
                } else {
                    v_PrepareEntry(*pContext, aoTasks[i], coFlags, coSlot.coPrepared);
                }
            }
            // From here on only the batch's counts and its lock: the run's thread may already
            // be past the batch. The order of the stores and loads (sequentially consistent)
            // makes sure that either this task sees the run's thread wait, or that thread sees
            // the slot done before it would wait.
            coSlot.bDone.store(true);
            const std::size_t nFinished = pBatch->nFinished.fetch_add(1) + 1;
            const std::size_t nAwaited = pBatch->nAwaited.load();
            if (nAwaited == i ||
                (nAwaited == snc_AllSlots && nFinished == pBatch->nPosted.load())) {
                std::lock_guard lock(pBatch->mtx);
                pBatch->cvDone.notify_one();
            }
        };
    };
    // However the batch ends, no task may still write a slot when it is gone.
    auto vDrain = [&] {
        coBatch.bAbandoned = true;
        {
            std::unique_lock lock(coBatch.mtx);
            coBatch.nAwaited = snc_AllSlots;
            coBatch.cvDone.wait(lock,
                                [&] { return coBatch.nFinished.load() == coBatch.nPosted.load(); });
        }
        coBatch.aoSlots.clear();  // their documents go on this thread
    };
    struct Drain {
        decltype(vDrain)& vRun;
        ~Drain() { vRun(); }
    } coDrain{vDrain};

    // Entries are handed to the pool in bursts, half the distance it may work ahead at a time,
    // so that the threads are woken once per burst rather than once per entry.
    const std::size_t nAhead = snc_AheadPerThread * coPool.n_GetThreads();
    std::size_t nNext = 0;  // the next entry to hand over
    for (std::size_t i = 0; i < aoTasks.size(); ++i) {
        v_HoldAtEntryBoundary();
        if (m_coRun.g_bCancel) {
            break;
        }
        coBatch.nCurrent = i;
        if (nNext <= i + nAhead / 2) {
            std::vector<CQ_EntryPool::Task> aoBurst;
            for (; nNext < aoTasks.size() && nNext <= i + nAhead; ++nNext) {
                if (aoTasks[nNext].nEntry != 0) {
                    aoBurst.emplace_back(vTask(nNext));
                }
            }
            // Counted once queued: a burst that could not be queued is not waited for.
            const std::size_t nBurst = aoBurst.size();
            coPool.v_Post(std::move(aoBurst));
            coBatch.nPosted += nBurst;
        }
        if (aoTasks[i].nEntry == 0) {
            continue;  // not counted, reported or written
        }
        v_ReportProgress(nStep);
        Slot& coSlot = coBatch.aoSlots[i];
        if (!coSlot.bDone.load()) {
            std::unique_lock lock(coBatch.mtx);
            coBatch.nAwaited = i;
            v_WaitOnRunThread(
                lock, coBatch.cvDone, [&] { return coSlot.bDone.load(); },
                [this] { v_OnLongWait(); });
            coBatch.nAwaited = snc_NoSlot;
        }
        v_FinishEntry(aoTasks[i], coSlot.coPrepared);
        coSlot.coPrepared = CQ_PreparedEntry();  // its documents and text go now
    }
}
