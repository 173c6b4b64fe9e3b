#include "xpath.h"
#include "messages.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <list>
#include <unordered_map>

#include "errors.h"
#include "library.h"
#include "node_base.h"
#include "node_list.h"
#include "text.h"
#include "tree.h"

namespace MSXML2::detail {
namespace {

// Compiled expressions of one thread, the most recently used kept. libxml2 resolves prefixes
// when an expression is evaluated, not when it is compiled, so the compiled form does not
// depend on the namespace bindings and the expression text alone is the key.
class ExpressionCache {
public:
    // When 512 expressions are held, adding another first drops the one unused for longest.
    static constexpr std::size_t kCapacity = 512;

    ExpressionCache() : m_context(xmlXPathNewContext(nullptr)) {}
    ~ExpressionCache() {
        for (auto& entry : m_order) {
            xmlXPathFreeCompExpr(entry.second);
        }
        xmlXPathFreeContext(m_context);
    }
    ExpressionCache(const ExpressionCache&) = delete;
    ExpressionCache& operator=(const ExpressionCache&) = delete;

    xmlXPathContextPtr context() const { return m_context; }

    // The compiled expression; nullptr when it does not compile.
    xmlXPathCompExprPtr get(const std::string& expression) {
        auto found = m_index.find(expression);
        if (found != m_index.end()) {
            m_order.splice(m_order.begin(), m_order, found->second);
            return found->second->second;
        }
        xmlXPathCompExprPtr compiled = xmlXPathCtxtCompile(m_context, xml_chars(expression));
        if (!compiled) {
            return nullptr;
        }
        if (m_order.size() >= kCapacity) {
            xmlXPathFreeCompExpr(m_order.back().second);
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(expression, compiled);
        m_index.emplace(expression, m_order.begin());
        return compiled;
    }

private:
    using Entry = std::pair<std::string, xmlXPathCompExprPtr>;
    xmlXPathContextPtr m_context;
    std::list<Entry> m_order;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

ExpressionCache& thread_cache() {
    // An XPath context holds the state of a running evaluation and cannot serve two threads at
    // once; one cache per thread needs no lock.
    thread_local ExpressionCache cache;
    return cache;
}

// Clears what an evaluation set in the shared context, so nothing points into a tree after.
class ContextUse {
public:
    ContextUse(xmlXPathContextPtr context, const Tree& tree, xmlNodePtr node) : m_context(context) {
        m_context->doc = tree.doc();
        m_context->node = node;
        // The context only borrows the array, which the tree's shared pointer keeps alive. Without
        // bindings the fields stay null and 0, as the previous use left them.
        if (const auto& ns = tree.selection_namespaces; ns && !ns->bindings.empty()) {
            m_context->namespaces = const_cast<xmlNsPtr*>(ns->bindings.data());
            m_context->nsNr = static_cast<int>(ns->bindings.size());
        }
        // libxml2 takes -1 as not set: there is no current node list outside a predicate or step.
        m_context->contextSize = -1;
        m_context->proximityPosition = -1;
    }
    ~ContextUse() {
        m_context->doc = nullptr;
        m_context->node = nullptr;
        m_context->namespaces = nullptr;
        m_context->nsNr = 0;
    }
    ContextUse(const ContextUse&) = delete;
    ContextUse& operator=(const ContextUse&) = delete;

private:
    xmlXPathContextPtr m_context;
};

std::string with_reason(std::string text, const std::string& reason) {
    if (!reason.empty()) {
        text += ": " + reason;
    }
    return text;
}

bool is_space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool is_name_char(char16_t c) {
    // Each code unit from 0x80 up is accepted, surrogate halves included, so prefixes outside
    // ASCII need no character table.
    return c == u'_' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') ||
           (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80;
}

[[noreturn]] void invalid_namespaces(const _bstr_t& value) {
    raise(E_FAIL,
          "SelectionNamespaces property value is invalid: '" + excerpt(to_utf8(value)) + "'.");
}

}  // namespace

NamespaceContext::~NamespaceContext() {
    for (xmlNsPtr ns : bindings) {
        xmlFreeNs(ns);
    }
}

std::shared_ptr<const NamespaceContext> parse_selection_namespaces(const _bstr_t& value) {
    auto context = std::make_shared<NamespaceContext>();
    context->text = value;
    const std::u16string_view text = view(value);
    std::size_t pos = 0;
    const auto skip_space = [&]() {
        while (pos < text.size() && is_space(text[pos])) {
            ++pos;
        }
    };
    skip_space();
    while (pos < text.size()) {
        if (text.substr(pos, 5) != u"xmlns") {
            invalid_namespaces(value);
        }
        pos += 5;
        std::u16string prefix;
        if (pos < text.size() && text[pos] == u':') {
            ++pos;
            while (pos < text.size() && is_name_char(text[pos])) {
                prefix += text[pos++];
            }
            if (prefix.empty()) {
                invalid_namespaces(value);
            }
        }
        skip_space();
        if (pos >= text.size() || text[pos] != u'=') {
            invalid_namespaces(value);
        }
        ++pos;
        skip_space();
        if (pos >= text.size() || (text[pos] != u'\'' && text[pos] != u'"')) {
            invalid_namespaces(value);
        }
        const char16_t quote = text[pos++];
        const std::size_t end = text.find(quote, pos);
        if (end == std::u16string_view::npos) {
            invalid_namespaces(value);
        }
        const std::u16string uri(text.substr(pos, end - pos));
        pos = end + 1;
        if (pos < text.size() && !is_space(text[pos])) {
            invalid_namespaces(value);
        }
        skip_space();
        if (prefix.empty()) {
            continue;
        }
        const std::string prefix8 = lxcom::to_utf8(prefix);
        const std::string uri8 = lxcom::to_utf8(uri);
        xmlNsPtr ns = xmlNewNs(nullptr, xml_chars(uri8), xml_chars(prefix8));
        if (!ns) {
            raise(E_OUTOFMEMORY, "Out of memory.");
        }
        context->bindings.push_back(ns);
    }
    return context;
}

std::vector<xmlNodePtr> select(const Tree& tree, xmlNodePtr context, const _bstr_t& query) {
    ensure_library();
    take_messages();
    CaptureScope capture;
    ExpressionCache& cache = thread_cache();
    const std::string expression = to_utf8(query);
    xmlXPathCompExprPtr compiled = cache.get(expression);
    if (!compiled) {
        raise(E_FAIL, with_reason("The XPath expression '" + excerpt(expression) + "' is not valid",
                                  take_messages()));
    }
    xmlXPathObjectPtr result = nullptr;
    {
        ContextUse use(cache.context(), tree, context);
        result = xmlXPathCompiledEval(compiled, cache.context());
    }
    if (!result) {
        raise(E_FAIL, with_reason("The XPath expression '" + excerpt(expression) + "' failed",
                                  take_messages()));
    }
    if (result->type != XPATH_NODESET) {
        xmlXPathFreeObject(result);
        raise(E_FAIL, "The XPath expression '" + excerpt(expression) + "' does not select nodes.");
    }
    std::vector<xmlNodePtr> nodes;
    if (xmlNodeSetPtr set = result->nodesetval; set && set->nodeNr > 0) {
        if (set->nodeNr > 1) {
            xmlXPathNodeSetSort(set);
        }
        nodes.reserve(static_cast<std::size_t>(set->nodeNr));
        for (int i = 0; i < set->nodeNr; ++i) {
            if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) {
                nodes.push_back(set->nodeTab[i]);
            }
        }
    }
    xmlXPathFreeObject(result);
    return nodes;
}

IXMLDOMNodeListPtr NodeBase::select_nodes(const _bstr_t& query) {
    const std::vector<xmlNodePtr> found = select(*tree(), m_node, query);
    std::vector<IXMLDOMNodePtr> nodes;
    nodes.reserve(found.size());
    for (xmlNodePtr node : found) {
        nodes.push_back(wrap(node));
    }
    return make_snapshot_list(std::move(nodes));
}

IXMLDOMNodePtr NodeBase::select_single_node(const _bstr_t& query) {
    const std::vector<xmlNodePtr> found = select(*tree(), m_node, query);
    // No match gives a null pointer, not an error; only the first match is wrapped, though the
    // whole query was evaluated.
    return found.empty() ? IXMLDOMNodePtr() : wrap(found.front());
}

}  // namespace MSXML2::detail
