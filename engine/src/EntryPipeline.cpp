// The entry pipeline: the entry-local steps of a batch on a pool of threads, several entries
// at once, while the run's own thread takes the results in the entries' order and does
// everything that depends on that order (progress, log lines, homonym grouping, headings,
// writing). A run gives the same export file and log for any number of threads.
#include <engine/CQ_Kernel.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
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

// How often the run's thread asks the progress callback again while it waits for one entry,
// so that a host's Cancel reaches a long transformation.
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

void CQ_Kernel::v_RunEntriesOnPool(const std::vector<CQ_EntryTask>& aoTasks,
                                   const CQ_BatchFlags& coFlags, unsigned nStep) {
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
    const std::size_t nAhead = snc_AheadPerThread * m_pEntryPool->n_GetThreads();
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
            m_pEntryPool->v_Post(std::move(aoBurst));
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
            while (!coSlot.bDone.load()) {
                if (coBatch.cvDone.wait_for(lock, snc_AskInterval) == std::cv_status::timeout &&
                    m_pEventProcessor != nullptr && !coSlot.bDone.load()) {
                    // The callback is the host's, on the host's thread, and may take its time.
                    lock.unlock();
                    if (!b_CallProgress(m_nLastPercent)) {
                        v_CancelFromOutside();
                    }
                    lock.lock();
                }
            }
            coBatch.nAwaited = snc_NoSlot;
        }
        v_FinishEntry(aoTasks[i], coSlot.coPrepared);
        coSlot.coPrepared = CQ_PreparedEntry();  // its documents and text go now
    }
}
