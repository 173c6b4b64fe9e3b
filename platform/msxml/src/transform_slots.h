// How many transformations run at once in the process.
//
// libxml2 2.9 takes its one process-wide lock twice per transformation (the result document's
// share of the context's dictionary), a lock made of a mutex and a condition variable: past four
// threads transforming at once, most of them slept on it and woke one another, and eight or more
// threads exported more slowly than one. A transformation therefore waits for one of a few slots;
// the steps around it (parsing, fetching, writing) still run on as many threads as asked for.
#pragma once

#include <condition_variable>
#include <mutex>

namespace MSXML2::detail {

// Holds one of the process's transformation slots from construction to destruction.
class TransformSlot {
public:
    // Transformations running at once, at most.
    static constexpr int kSlots = 4;

    TransformSlot();
    ~TransformSlot();
    TransformSlot(const TransformSlot&) = delete;
    TransformSlot& operator=(const TransformSlot&) = delete;
};

}  // namespace MSXML2::detail
