// Transformation contexts of one compiled stylesheet, kept and reused.
//
// Making and freeing a libxslt transformation context takes libxml2's one process-wide lock
// several times (its dictionary, its hash tables, the seed of each), so threads transforming
// entry after entry waited mostly for one another. A context is therefore kept with its
// stylesheet after a transformation that went well and given to the next transformation on the
// same thread, with everything one transformation leaves behind reset. It is not kept after a
// failed, cancelled or refused transformation, nor when the transformation left state that
// would show in the next one's result: key tables, generate-id tables, documents loaded, a
// changed source. Stylesheets with keys or extension data never reuse one. A context is made
// anew after a number of uses, so that what it gathers (its dictionary's names) stays small.
#pragma once

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

#include "xslt_security.h"

namespace MSXML2::detail {

class TransformContext {
public:
    TransformContext(xsltStylesheetPtr style, xmlDocPtr source);
    ~TransformContext();
    TransformContext(const TransformContext&) = delete;
    TransformContext& operator=(const TransformContext&) = delete;

    xsltTransformContextPtr get() const noexcept { return m_context; }
    const TransformGuard& guard() const noexcept { return m_guard; }

    // Makes source the document the next transformation reads.
    void bind(xmlDocPtr source) noexcept;
    // After a transformation: resets what it left and answers whether the context may serve
    // another one.
    bool reset_for_reuse() noexcept;

private:
    TransformGuard m_guard;
    xsltTransformContextPtr m_context;
    unsigned m_uses = 0;
};

class TransformContextPool {
public:
    explicit TransformContextPool(xsltStylesheetPtr style);
    ~TransformContextPool();
    TransformContextPool(const TransformContextPool&) = delete;
    TransformContextPool& operator=(const TransformContextPool&) = delete;

    // A context for a transformation of source: the one this thread gave back, or a new one.
    std::unique_ptr<TransformContext> take(xmlDocPtr source);
    // Keeps the context for this thread's next transformation when it may serve one; every
    // document of the transformation (its result too) must be freed before.
    void give_back(std::unique_ptr<TransformContext> context) noexcept;

private:
    // One place per thread (threads beyond the number of places share one; a place taken by
    // another thread only means a new context).
    static constexpr std::size_t kPlaces = 64;
    struct alignas(64) Place {
        std::atomic<TransformContext*> context{nullptr};
    };

    xsltStylesheetPtr m_style;
    bool m_reusable;
    std::array<Place, kPlaces> m_places;
};

}  // namespace MSXML2::detail
