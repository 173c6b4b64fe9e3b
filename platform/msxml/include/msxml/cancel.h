// Stopping transformations from another thread: a run's Cancel reaches the transformation it
// is waiting for, however long that would take.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

struct _xsltTransformContext;

namespace MSXML2 {

namespace detail {
class RunningTransform;
}

// A transformNode that runs while a token is bound to its thread (TransformCancelScope) stops
// at libxslt's next instruction once Cancel is called, and raises E_ABORT; one that starts
// after Cancel raises E_ABORT at once, until Reset. Every call may come from any thread.
class TransformCancellation {
public:
    TransformCancellation() = default;
    TransformCancellation(const TransformCancellation&) = delete;
    TransformCancellation& operator=(const TransformCancellation&) = delete;

    void Cancel() noexcept;
    void Reset() noexcept;
    bool IsCancelled() const noexcept { return m_cancelled.load(); }

private:
    friend class detail::RunningTransform;
    // A transformation's context is known to the token while it runs. Adding answers false,
    // and adds nothing, when the token is cancelled already.
    bool add_running(_xsltTransformContext* context);
    void remove_running(_xsltTransformContext* context) noexcept;

    std::mutex m_mutex;
    std::atomic<bool> m_cancelled{false};
    std::vector<_xsltTransformContext*> m_running;
};

// Binds a token to the calling thread while it lives; the innermost scope counts.
class TransformCancelScope {
public:
    explicit TransformCancelScope(TransformCancellation& token) noexcept;
    ~TransformCancelScope();
    TransformCancelScope(const TransformCancelScope&) = delete;
    TransformCancelScope& operator=(const TransformCancelScope&) = delete;

    // The token bound to the calling thread, or nullptr.
    static TransformCancellation* current() noexcept;

private:
    TransformCancellation* m_previous;
};

}  // namespace MSXML2
