/*
 * Lets one thread stop transformations running on others. A token keeps a flag and the running
 * contexts under one mutex, while a scope makes a token current for its own thread.
 */
#include "msxml/cancel.h"

#include <libxslt/xsltInternals.h>

#include <algorithm>

namespace MSXML2 {
namespace {

thread_local TransformCancellation* t_current = nullptr;

// libxslt reads the state between instructions on the transforming thread; it is written here
// from another one.
void stop(xsltTransformContextPtr context) noexcept {
    std::atomic_ref<xsltTransformState>(context->state).store(XSLT_STATE_STOPPED);
}

}  // namespace

void TransformCancellation::Cancel() noexcept {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    for (xsltTransformContextPtr context : m_running) {
        stop(context);
    }
}

// Clears only the flag; contexts already stopped stay stopped.
void TransformCancellation::Reset() noexcept {
    std::lock_guard lock(m_mutex);
    m_cancelled = false;
}

bool TransformCancellation::add_running(_xsltTransformContext* context) {
    std::lock_guard lock(m_mutex);
    // Checked under the lock that Cancel takes, so a context is either refused here or found in
    // the list by Cancel.
    if (m_cancelled) {
        return false;
    }
    m_running.push_back(context);
    return true;
}

// Once this returns, Cancel can no longer write to the context, so its owner may free it.
void TransformCancellation::remove_running(_xsltTransformContext* context) noexcept {
    std::lock_guard lock(m_mutex);
    m_running.erase(std::remove(m_running.begin(), m_running.end(), context), m_running.end());
}

// Scopes nest: each puts back the token it found.
TransformCancelScope::TransformCancelScope(TransformCancellation& token) noexcept
    : m_previous(t_current) {
    t_current = &token;
}

TransformCancelScope::~TransformCancelScope() {
    t_current = m_previous;
}

TransformCancellation* TransformCancelScope::current() noexcept {
    return t_current;
}

}  // namespace MSXML2
