#include "CQ_EntryPool.h"

#include "ThreadStart.h"

CQ_EntryPool::CQ_EntryPool(unsigned nThreads, MSXML2::TransformCancellation& coCancel,
                           MakeContext vMake)
    : m_coCancel(coCancel), m_vMake(std::move(vMake)) {
    m_aoThreads.reserve(nThreads);
    try {
        for (unsigned i = 0; i < nThreads; ++i) {
            m_aoThreads.push_back(engine_threads::co_StartThread([this] { v_Main(); }));
        }
    } catch (...) {
        // Fewer threads than asked for still do the work; none at all is an error.
        if (m_aoThreads.empty()) {
            throw;
        }
    }
}

CQ_EntryPool::~CQ_EntryPool() {
    {
        std::lock_guard lock(m_mtx);
        m_bStop = true;
    }
    m_cvWork.notify_all();
    for (std::thread& thread : m_aoThreads) {
        thread.join();
    }
}

void CQ_EntryPool::v_Post(std::vector<Task> aoTasks) {
    if (aoTasks.empty()) {
        return;
    }
    const bool bOne = aoTasks.size() == 1;
    {
        // All or none: a caller waits for exactly the tasks it handed over.
        std::lock_guard lock(m_mtx);
        const std::size_t nBefore = m_aoTasks.size();
        try {
            for (Task& vTask : aoTasks) {
                m_aoTasks.push_back(std::move(vTask));
            }
        } catch (...) {
            m_aoTasks.resize(nBefore);
            throw;
        }
    }
    if (bOne) {
        m_cvWork.notify_one();
    } else {
        m_cvWork.notify_all();
    }
}

void CQ_EntryPool::v_Main() {
    (void)CoInitialize(nullptr);
    {
        MSXML2::TransformCancelScope coCancelScope(m_coCancel);
        std::unique_ptr<CQ_EntryThreadContext> pContext;
        bool bTriedContext = false;
        for (;;) {
            Task vTask;
            {
                std::unique_lock lock(m_mtx);
                m_cvWork.wait(lock, [this] { return m_bStop || !m_aoTasks.empty(); });
                if (m_aoTasks.empty()) {
                    break;
                }
                vTask = std::move(m_aoTasks.front());
                m_aoTasks.pop_front();
            }
            if (!bTriedContext) {
                bTriedContext = true;
                try {
                    pContext = m_vMake();
                } catch (...) {
                    pContext.reset();  // each task of this thread reports the failure itself
                }
            }
            vTask(pContext.get());
        }
        // The thread's documents and termbase reference go while COM is still initialised.
        pContext.reset();
    }
    CoUninitialize();
}
