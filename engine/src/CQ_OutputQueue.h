#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "CQ_PreparedEntry.h"

// What the run's thread writes, in the entries' order, while articles before it are still in
// work on the entry pool: each article and every write or log line that comes after one waits
// here, so that the run's thread goes on with the next entries instead of waiting for a
// transformation. Only the run's thread uses the queue; an article's task only fills its
// result and marks it done.
class CQ_OutputQueue {
    struct Sync {
        std::mutex mtx;
        std::condition_variable cvDone;
    };

public:
    // The result of an article in work: its task prepares coPrepared, then calls v_SetDone.
    // Shared with the task, which may still run when the run has ended.
    class Result {
    public:
        explicit Result(std::shared_ptr<Sync> pSync) : m_pSync(std::move(pSync)) {}
        CQ_PreparedEntry coPrepared;
        void v_SetDone();

    private:
        friend class CQ_OutputQueue;
        std::shared_ptr<Sync> m_pSync;
        std::atomic<bool> m_bDone{false};
    };
    // What the run's thread does with an item once everything before it is written, given the
    // article's result (null for an item that waits for nothing). FALSE cuts the output: the
    // items after it are given up, and no later one is taken.
    using Finish = std::function<bool(CQ_PreparedEntry*)>;

    // nMaxItems bounds what waits, and so the memory it holds: at least one.
    explicit CQ_OutputQueue(std::size_t nMaxItems) : m_nMaxItems(nMaxItems > 0 ? nMaxItems : 1) {}

    bool b_IsEmpty() const { return m_aoItems.empty(); }
    // A cancel cut the output before one of its articles.
    bool b_IsCut() const { return m_bCut; }
    // Queues an article in work; null once the output is cut, when nothing is queued.
    std::shared_ptr<Result> p_PushArticle(Finish vFinish);
    // Queues an item that waits for nothing but what is before it.
    void v_Push(Finish vFinish);
    // Finishes the items at the head that are done, and waits at the head while more than
    // nKeep items are queued. vLongWait is called every interval of waiting; what it or a
    // Finish raises goes to the caller, the items after it staying queued.
    void v_Finish(std::size_t nKeep, const std::function<void()>& vLongWait);
    // Finishes what is done, waiting only while the queue is full.
    void v_MakeRoom(const std::function<void()>& vLongWait) {
        v_Finish(m_nMaxItems - 1, vLongWait);
    }
    void v_FinishAll(const std::function<void()>& vLongWait) { v_Finish(0, vLongWait); }
    // Gives up every item, as a run that ended with an error does.
    void v_Clear() noexcept;

private:
    struct Item {
        std::shared_ptr<Result> pResult;
        Finish vFinish;
    };
    static bool sb_IsDone(const Item& coItem) {
        return !coItem.pResult || coItem.pResult->m_bDone.load();
    }

    std::size_t m_nMaxItems;
    std::shared_ptr<Sync> m_pSync = std::make_shared<Sync>();
    std::deque<Item> m_aoItems;
    bool m_bCut = false;
};
