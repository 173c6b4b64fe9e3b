#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include <lxcom/com.h>

#include "CQ_EntryPool.h"
#include "CQ_PreparedEntry.h"

// One batch of entries on the entry pool, its results taken back in the entries' order on the
// run's thread. A slot per entry is the pool's until its task is done, then the run's
// thread's. A finished task takes the batch's lock only to wake the run's thread, when that
// waits for its slot or for the last task while the batch drains: five threads taking it for
// every entry kept waking one another.
class CQ_EntryBatch {
public:
    // The entry-local steps of entry i into its result, on a pool thread.
    using Prepare = std::function<void(CQ_EntryThreadContext&, std::size_t, CQ_PreparedEntry&)>;
    // Whether the batch has an entry at i; a slot without one is never handed to the pool.
    using HasEntry = std::function<bool(std::size_t)>;

    // rbCancel is the run's cancel flag: once it is set, the pool starts no entry beyond the
    // one the run's thread is at.
    CQ_EntryBatch(CQ_EntryPool& coPool, std::size_t nEntries, Prepare vPrepare, HasEntry bHasEntry,
                  const std::atomic<BOOL>& rbCancel);
    // However the batch ends, no task may still write a slot when it is gone: waits for every
    // task handed over, and the slots' documents go on this thread.
    ~CQ_EntryBatch();
    CQ_EntryBatch(const CQ_EntryBatch&) = delete;
    CQ_EntryBatch& operator=(const CQ_EntryBatch&) = delete;

    // The run's thread is at entry i: the pool gets the entries up to the distance it may work
    // ahead.
    void v_MoveTo(std::size_t i);
    // The result of entry i once its task is done; vLongWait is called every interval that it
    // is waited for, without the batch's lock.
    CQ_PreparedEntry& rco_Await(std::size_t i, const std::function<void()>& vLongWait);

private:
    struct State;

    CQ_EntryPool& m_coPool;
    HasEntry m_bHasEntry;
    // The tasks share the state, because a task still reads it after its count has let the
    // run's thread go on.
    std::shared_ptr<State> m_pState;
    std::size_t m_nNext = 0;  // the next entry to hand over
};
