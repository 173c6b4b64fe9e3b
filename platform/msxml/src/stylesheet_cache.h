// The compiled form of a stylesheet document, made once and kept until the document changes.
#pragma once

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <lxcom/com.h>

#include "transform_context.h"

namespace MSXML2::detail {

class Tree;

class CompiledStylesheet {
public:
    explicit CompiledStylesheet(xsltStylesheetPtr style)
        : m_style(style), m_contexts(std::make_unique<TransformContextPool>(style)) {}
    ~CompiledStylesheet() {
        m_contexts.reset();  // the contexts refer to the stylesheet
        xsltFreeStylesheet(m_style);
    }
    CompiledStylesheet(const CompiledStylesheet&) = delete;
    CompiledStylesheet& operator=(const CompiledStylesheet&) = delete;

    xsltStylesheetPtr get() const noexcept { return m_style; }
    // The transformation contexts kept for this stylesheet; they change as it is used.
    TransformContextPool& contexts() const noexcept { return *m_contexts; }

private:
    xsltStylesheetPtr m_style;
    std::unique_ptr<TransformContextPool> m_contexts;
};

// Kept by each tree for the stylesheet rooted at one of its nodes.
class StylesheetCache {
public:
    // The compiled stylesheet rooted at node (the document or an element of tree); compiled
    // when there is none for this node and version of the tree. A stylesheet that does not
    // compile raises, now and at every later use of the same version.
    std::shared_ptr<const CompiledStylesheet> get(const Tree& tree, xmlNodePtr node);

private:
    std::mutex m_mutex;
    bool m_filled = false;
    xmlNodePtr m_node = nullptr;
    std::uint64_t m_version = 0;
    std::shared_ptr<const CompiledStylesheet> m_compiled;
    HRESULT m_error = S_OK;
    std::string m_description;
};

}  // namespace MSXML2::detail
