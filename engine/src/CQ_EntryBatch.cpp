#include "CQ_EntryBatch.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "RunThreadWait.h"

namespace {

// How far the pool may work ahead of the run's thread, in entries per thread: enough to keep
// every thread busy while the run's thread writes, and to hand over bursts long enough that
// the threads are not woken every few entries; few enough to keep memory flat (a few dozen
// entries in work).
constexpr std::size_t snc_AheadPerThread = 16;

constexpr std::size_t snc_NoSlot = static_cast<std::size_t>(-1);
constexpr std::size_t snc_AllSlots = static_cast<std::size_t>(-2);

struct Slot {
    CQ_PreparedEntry coPrepared;
    std::atomic<bool> bDone{false};
};

}  // namespace

struct CQ_EntryBatch::State {
    State(std::size_t nEntries, Prepare vPrepareEntry, const std::atomic<BOOL>& rbRunCancel)
        : aoSlots(nEntries), vPrepare(std::move(vPrepareEntry)), rbCancel(rbRunCancel) {}

    std::vector<Slot> aoSlots;
    Prepare vPrepare;
    const std::atomic<BOOL>& rbCancel;
    std::mutex mtx;
    std::condition_variable cvDone;
    std::atomic<std::size_t> nAwaited{snc_NoSlot};
    std::atomic<std::size_t> nPosted{0};
    std::atomic<std::size_t> nFinished{0};
    // The entry the run's thread is at; after a cancel the pool starts no entry beyond it.
    std::atomic<std::size_t> nCurrent{0};
    std::atomic<bool> bAbandoned{false};
};

CQ_EntryBatch::CQ_EntryBatch(CQ_EntryPool& coPool, std::size_t nEntries, Prepare vPrepare,
                             HasEntry bHasEntry, const std::atomic<BOOL>& rbCancel)
    : m_coPool(coPool),
      m_bHasEntry(std::move(bHasEntry)),
      m_pState(std::make_shared<State>(nEntries, std::move(vPrepare), rbCancel)) {}

CQ_EntryBatch::~CQ_EntryBatch() {
    State& coState = *m_pState;
    coState.bAbandoned = true;
    {
        std::unique_lock lock(coState.mtx);
        coState.nAwaited = snc_AllSlots;
        coState.cvDone.wait(lock,
                            [&] { return coState.nFinished.load() == coState.nPosted.load(); });
    }
    coState.aoSlots.clear();
}

void CQ_EntryBatch::v_MoveTo(std::size_t i) {
    State& coState = *m_pState;
    coState.nCurrent = i;
    // Entries are handed to the pool in bursts, half the distance it may work ahead at a time,
    // so that the threads are woken once per burst rather than once per entry.
    const std::size_t nAhead = snc_AheadPerThread * m_coPool.n_GetThreads();
    if (m_nNext > i + nAhead / 2) {
        return;
    }
    std::vector<CQ_EntryPool::Task> aoBurst;
    for (; m_nNext < coState.aoSlots.size() && m_nNext <= i + nAhead; ++m_nNext) {
        if (!m_bHasEntry(m_nNext)) {
            continue;
        }
        aoBurst.emplace_back([pState = m_pState, n = m_nNext](CQ_EntryThreadContext* pContext) {
            Slot& coSlot = pState->aoSlots[n];
            const bool bSkip = pState->bAbandoned.load() ||
                               (pState->rbCancel.load() && n > pState->nCurrent.load());
            if (!bSkip) {
                if (pContext == nullptr) {
                    coSlot.coPrepared.v_Fail(_com_error(E_OUTOFMEMORY));
                } else {
                    pState->vPrepare(*pContext, n, coSlot.coPrepared);
                }
            }
            // From here on only the batch's counts and its lock: the run's thread may already
            // be past the batch. The order of the stores and loads (sequentially consistent)
            // makes sure that either this task sees the run's thread wait, or that thread sees
            // the slot done before it would wait.
            coSlot.bDone.store(true);
            const std::size_t nFinished = pState->nFinished.fetch_add(1) + 1;
            const std::size_t nAwaited = pState->nAwaited.load();
            if (nAwaited == n ||
                (nAwaited == snc_AllSlots && nFinished == pState->nPosted.load())) {
                std::lock_guard lock(pState->mtx);
                pState->cvDone.notify_one();
            }
        });
    }
    // Counted once queued: a burst that could not be queued is not waited for.
    const std::size_t nBurst = aoBurst.size();
    m_coPool.v_Post(std::move(aoBurst));
    coState.nPosted += nBurst;
}

CQ_PreparedEntry& CQ_EntryBatch::rco_Await(std::size_t i, const std::function<void()>& vLongWait) {
    State& coState = *m_pState;
    Slot& coSlot = coState.aoSlots[i];
    if (!coSlot.bDone.load()) {
        std::unique_lock lock(coState.mtx);
        coState.nAwaited = i;
        entry_pipeline::v_WaitOnRunThread(
            lock, coState.cvDone, [&] { return coSlot.bDone.load(); }, vLongWait);
        coState.nAwaited = snc_NoSlot;
    }
    return coSlot.coPrepared;
}
