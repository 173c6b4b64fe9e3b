#include "CQ_OutputQueue.h"

#include <utility>

#include "RunThreadWait.h"

void CQ_OutputQueue::Result::v_SetDone() {
    // Set before the lock is taken: the run's thread either sees it done before it waits, or
    // waits already and is woken.
    m_bDone.store(true);
    std::lock_guard lock(m_pSync->mtx);
    m_pSync->cvDone.notify_one();
}

std::shared_ptr<CQ_OutputQueue::Result> CQ_OutputQueue::p_PushArticle(Finish vFinish) {
    if (m_bCut) {
        return nullptr;
    }
    auto pResult = std::make_shared<Result>(m_pSync);
    m_aoItems.push_back(Item{pResult, std::move(vFinish)});
    return pResult;
}

void CQ_OutputQueue::v_Push(Finish vFinish) {
    if (!m_bCut) {
        m_aoItems.push_back(Item{nullptr, std::move(vFinish)});
    }
}

void CQ_OutputQueue::v_Finish(std::size_t nKeep, const std::function<void()>& vLongWait) {
    while (!m_aoItems.empty()) {
        Item& coHead = m_aoItems.front();
        if (!sb_IsDone(coHead)) {
            if (m_aoItems.size() <= nKeep) {
                return;
            }
            std::unique_lock lock(m_pSync->mtx);
            entry_pipeline::v_WaitOnRunThread(
                lock, m_pSync->cvDone, [&] { return sb_IsDone(coHead); }, vLongWait);
        }
        // Taken off before it is finished: a Finish that raises leaves the rest in order.
        Item coItem = std::move(coHead);
        m_aoItems.pop_front();
        if (!coItem.vFinish(coItem.pResult ? &coItem.pResult->coPrepared : nullptr)) {
            m_bCut = true;
            v_Clear();
            return;
        }
    }
}

void CQ_OutputQueue::v_Clear() noexcept {
    m_aoItems.clear();
}
