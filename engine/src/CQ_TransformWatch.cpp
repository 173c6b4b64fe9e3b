#include "CQ_TransformWatch.h"

#include "ThreadStart.h"

CQ_TransformWatch::CQ_TransformWatch(std::chrono::milliseconds interval, std::function<void()> vAsk)
    : m_interval(interval),
      m_vAsk(std::move(vAsk)),
      m_thread(engine_threads::co_StartThread([this] { v_Watch(); })) {}

CQ_TransformWatch::~CQ_TransformWatch() {
    {
        std::lock_guard lock(m_mtx);
        m_bStop = true;
    }
    m_cvStop.notify_all();
    m_thread.join();
}

void CQ_TransformWatch::v_Watch() {
    std::unique_lock lock(m_mtx);
    // Four looks per interval: at 200 ms the thread wakes every 50 ms, so a call comes roughly 50
    // ms late at worst.
    while (!m_cvStop.wait_for(lock, m_interval / 4, [this] { return m_bStop; })) {
        const auto tpNow = std::chrono::steady_clock::now();
        if (m_tpSince && tpNow - *m_tpSince >= m_interval) {
            // Set before unlocking: a Scope that ends during the call clears the time, and a later
            // store would mark a transformation that is over.
            m_tpSince = tpNow;
            lock.unlock();
            m_vAsk();
            lock.lock();
        }
    }
}

CQ_TransformWatch::Scope::Scope(CQ_TransformWatch* pWatch) : m_pWatch(pWatch) {
    if (m_pWatch != nullptr) {
        std::lock_guard lock(m_pWatch->m_mtx);
        m_pWatch->m_tpSince = std::chrono::steady_clock::now();
    }
}

CQ_TransformWatch::Scope::~Scope() {
    if (m_pWatch != nullptr) {
        std::lock_guard lock(m_pWatch->m_mtx);
        m_pWatch->m_tpSince.reset();
    }
}
