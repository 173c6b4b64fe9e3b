/*
 * Keeps libxslt transformation contexts for reuse between runs of one stylesheet. A pool has a
 * fixed set of places, each holding at most one idle context; take empties the calling thread's
 * place or makes a new context, and give_back resets the context and stores it if the place is
 * free. A context that cannot be fully reset, or finds its place occupied, is destroyed. Places
 * are exchanged atomically, without a lock.
 */
#include "transform_context.h"

#include <libxml/hash.h>
#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "library.h"

namespace MSXML2::detail {
namespace {

// Uses of one context before it is made anew.
constexpr unsigned kUsesAtMost = 1000;

std::atomic<std::size_t> g_nextPlace{0};

// A thread gets its place on its first call and keeps it for every pool. Numbers go round: with 4
// places, the fifth thread shares place 0 with the first.
std::size_t this_threads_place(std::size_t places) {
    thread_local const std::size_t t_place = g_nextPlace.fetch_add(1) % places;
    return t_place;
}

// Keys and extension data live in the context per source document or per run in ways a reset
// cannot reach.
bool may_reuse_contexts(xsltStylesheetPtr style) {
    // Imported stylesheets count as well: a key or extension in one of them rules out reuse for
    // the whole stylesheet.
    for (xsltStylesheetPtr sheet = style; sheet; sheet = xsltNextImport(sheet)) {
        if (sheet->keys || sheet->extInfos) {
            return false;
        }
    }
    return true;
}

void free_variable(void* payload, const xmlChar*) {
    xsltFreeStackElemList(static_cast<xsltStackElemPtr>(payload));
}

// Empties the table of global variables and parameters but keeps it: the next run adds its
// own and would refuse a name already there, and a new table would take the lock again.
void clear_globals(xmlHashTablePtr globals) {
    if (!globals || xmlHashSize(globals) == 0) {
        return;
    }
    // The names are copied out first because removing entries during the scan would change the
    // table being walked.
    std::vector<std::pair<std::string, std::string>> names;
    xmlHashScanFull(
        globals,
        [](void*, void* data, const xmlChar* name, const xmlChar* uri, const xmlChar*) {
            auto& list = *static_cast<std::vector<std::pair<std::string, std::string>>*>(data);
            list.emplace_back(reinterpret_cast<const char*>(name),
                              uri ? reinterpret_cast<const char*>(uri) : std::string());
        },
        &names);
    for (const auto& [name, uri] : names) {
        // The empty string that stood for "no namespace" turns back into null, as the lookup must
        // match the entry's original key.
        xmlHashRemoveEntry2(globals, reinterpret_cast<const xmlChar*>(name.c_str()),
                            uri.empty() ? nullptr : reinterpret_cast<const xmlChar*>(uri.c_str()),
                            free_variable);
    }
}

}  // namespace

TransformContext::TransformContext(xsltStylesheetPtr style, xmlDocPtr source)
    : m_context(xsltNewTransformContext(style, source)) {
    if (!m_context) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    // The context points at a member of this object, so the object must stay at one address while
    // the context lives.
    m_context->_private = &m_guard;
    xsltSetCtxtSecurityPrefs(security_prefs(), m_context);
    xsltSetTransformErrorFunc(m_context, nullptr, capture_formatted);
}

TransformContext::~TransformContext() {
    xsltFreeTransformContext(m_context);
}

// Both places that name the source must change together. Needed before a reset context runs again,
// since reset_for_reuse leaves them null, and when the caller swaps the source for a copy.
void TransformContext::bind(xmlDocPtr source) noexcept {
    if (m_context->document) {
        m_context->document->doc = source;
    }
    m_context->xpathCtxt->doc = source;
}

bool TransformContext::reset_for_reuse() noexcept {
    xsltTransformContextPtr c = m_context;
    // True when the run loaded no document besides its source, whose entry is then the only one in
    // the list.
    const bool onlySource = !c->docList || (c->docList == c->document && !c->document->next);
    // The count is raised first in the chain, so each call counts even if a later test fails. The
    // 1000th call gives 1000 < 1000, which is false, and retires the context.
    const bool clean = ++m_uses < kUsesAtMost && c->state == XSLT_STATE_OK &&
                       m_guard.refused.empty() && onlySource && c->document && !c->document->keys &&
                       !c->styleList && !c->generatedIds && c->currentId == 0 &&
                       c->sourceDocDirty == 0 && c->templNr == 0 && c->varsNr == 0 && !c->extInfos;
    if (!clean) {
        return false;
    }
    clear_globals(c->globalVars);
    // Result tree fragments belong to the finished run and would otherwise pile up in a kept
    // context.
    if (c->localRVT || c->tmpRVT || c->persistRVT) {
        xsltFreeRVTs(c);
    }
    // Nothing may point into the run's documents, which go now.
    c->document->doc = nullptr;
    c->initialContextDoc = nullptr;
    c->initialContextNode = nullptr;
    c->xpathCtxt->doc = nullptr;
    c->xpathCtxt->node = nullptr;
    c->node = nullptr;
    c->nodeList = nullptr;
    c->output = nullptr;
    c->insert = nullptr;
    c->inst = nullptr;
    c->templ = nullptr;
    c->vars = nullptr;
    c->mode = nullptr;
    c->modeURI = nullptr;
    c->currentTemplateRule = nullptr;
    c->contextVariable = nullptr;
    c->outputFile = nullptr;
    // Text is appended to the last text node written while its content is the one cached.
    c->lasttext = nullptr;
    c->lasttsize = 0;
    c->lasttuse = 0;
    // Depth and operation counts start again from zero, so that one run's use does not count
    // against the limits of the next.
    c->depth = 0;
    c->opCount = 0;
    c->keyInitLevel = 0;
    return true;
}

TransformContextPool::TransformContextPool(xsltStylesheetPtr style)
    : m_style(style), m_reusable(may_reuse_contexts(style)) {}

// Idle contexts refer to the stylesheet, so the pool must be destroyed before the stylesheet is
// freed.
TransformContextPool::~TransformContextPool() {
    for (Place& place : m_places) {
        delete place.context.exchange(nullptr);
    }
}

std::unique_ptr<TransformContext> TransformContextPool::take(xmlDocPtr source) {
    Place& place = m_places[this_threads_place(kPlaces)];
    // The exchange leaves null behind, so two threads sharing a place cannot both receive the same
    // context.
    if (TransformContext* kept = place.context.exchange(nullptr, std::memory_order_acq_rel)) {
        std::unique_ptr<TransformContext> context(kept);
        context->bind(source);
        return context;
    }
    return std::make_unique<TransformContext>(m_style, source);
}

void TransformContextPool::give_back(std::unique_ptr<TransformContext> context) noexcept {
    // Returning early lets the unique_ptr destroy the context.
    if (!m_reusable || !context->reset_for_reuse()) {
        return;
    }
    Place& place = m_places[this_threads_place(kPlaces)];
    TransformContext* expected = nullptr;
    // Stores only into an empty place. If another thread sharing it was quicker, expected no
    // longer matches, and the unique_ptr frees this context; release runs only once the place owns
    // it.
    if (place.context.compare_exchange_strong(expected, context.get(), std::memory_order_acq_rel)) {
        context.release();
    }
}

}  // namespace MSXML2::detail
