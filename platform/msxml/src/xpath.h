// XPath selection: the prefix bindings of SelectionNamespaces and the evaluation of queries,
// each compiled once.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include <lxcom/com.h>

namespace MSXML2::detail {

class Tree;

// The prefix bindings of one SelectionNamespaces value.
struct NamespaceContext {
    NamespaceContext() = default;
    ~NamespaceContext();
    NamespaceContext(const NamespaceContext&) = delete;
    NamespaceContext& operator=(const NamespaceContext&) = delete;

    _bstr_t text;                    // the value as it was set
    std::vector<xmlNsPtr> bindings;  // owned; in the form libxml2's XPath context takes them
};

// Reads declarations like "xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xmlns:a="u"";
// raises E_FAIL for any other text. A default namespace declaration is accepted and has no
// effect on queries, since XPath 1.0 names without a prefix are in no namespace.
std::shared_ptr<const NamespaceContext> parse_selection_namespaces(const _bstr_t& text);

// The nodes that query selects from context, in document order (namespace nodes left out).
// Raises E_FAIL for a query that does not compile, fails, or gives no node set.
std::vector<xmlNodePtr> select(const Tree& tree, xmlNodePtr context, const _bstr_t& query);

}  // namespace MSXML2::detail
