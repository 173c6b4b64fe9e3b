#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <msxml/cancel.h>

#include "CQ_PreparedEntry.h"

// The threads that run the entry-local steps of a run, each with COM initialised, bound to the
// run's transformation cancel token and holding its own objects (its thread context), made on
// that thread when it first has work. Tasks run in the order they are posted, several at once.
class CQ_EntryPool {
public:
    using MakeContext = std::function<std::unique_ptr<CQ_EntryThreadContext>()>;
    using Task = std::function<void(CQ_EntryThreadContext*)>;

    // A task gets a null context when its thread had no memory to make one.
    CQ_EntryPool(unsigned nThreads, MSXML2::TransformCancellation& coCancel, MakeContext vMake);
    // Runs the tasks still queued, then ends the threads.
    ~CQ_EntryPool();
    CQ_EntryPool(const CQ_EntryPool&) = delete;
    CQ_EntryPool& operator=(const CQ_EntryPool&) = delete;

    unsigned n_GetThreads() const { return static_cast<unsigned>(m_aoThreads.size()); }
    // Queues all of the tasks, or none when it raises, and wakes as many threads.
    void v_Post(std::vector<Task> aoTasks);

private:
    void v_Main();

    MSXML2::TransformCancellation& m_coCancel;
    MakeContext m_vMake;
    std::mutex m_mtx;
    std::condition_variable m_cvWork;
    std::deque<Task> m_aoTasks;
    bool m_bStop = false;
    std::vector<std::thread> m_aoThreads;
};
