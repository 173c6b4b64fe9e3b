// Names, types and the ways from a node to its neighbours.
#include <cstring>

#include "namespaces.h"
#include "node_base.h"
#include "node_list.h"
#include "text.h"
#include "type_names.h"

namespace MSXML2::detail {
namespace {

// Must be asked before ns is read: libxml2's document and DTD structures share only their leading
// fields with xmlNode, and ns is not one of them.
bool has_qualified_name(const xmlNodePtr node) {
    return node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE;
}

// A name made without a namespace may still carry a prefix ("xsl:value-of" before it is
// inserted where the prefix is declared).
std::string_view unbound_prefix(const xmlNodePtr node) {
    // The view returned points into the node's name and is valid only while that name is.
    // "xsl:value-of" gives "xsl", and "value-of" gives an empty view.
    const std::string_view name = chars(node->name);
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

}  // namespace

_bstr_t NodeBase::node_name() {
    switch (m_node->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE:
            return to_bstr(qualified_name(m_node));
        case XML_TEXT_NODE:
            return _bstr_t(u"#text");
        case XML_CDATA_SECTION_NODE:
            return _bstr_t(u"#cdata-section");
        case XML_COMMENT_NODE:
            return _bstr_t(u"#comment");
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return _bstr_t(u"#document");
        case XML_DOCUMENT_FRAG_NODE:
            return _bstr_t(u"#document-fragment");
        default:
            // Processing instructions arrive here, and libxml2 keeps their target in name.
            return to_bstr(m_node->name);
    }
}

DOMNodeType NodeBase::node_type() const noexcept {
    return dom_type(m_node);
}

_bstr_t NodeBase::node_type_string() {
    return _bstr_t(type_name(m_node));
}

_bstr_t NodeBase::base_name() {
    // Of the kinds without a qualified name, only processing instructions and entity references
    // have a base name; text, comments and documents give an empty string.
    if (!has_qualified_name(m_node)) {
        return m_node->type == XML_PI_NODE || m_node->type == XML_ENTITY_REF_NODE
                   ? to_bstr(m_node->name)
                   : _bstr_t();
    }
    std::string_view name = chars(m_node->name);
    // With a namespace bound, libxml2 keeps the prefix in ns and name is already the local part.
    // Without one, "xsl:value-of" loses 3 + 1 characters and leaves "value-of"; a name that starts
    // with a colon has an empty prefix and stays whole.
    if (!m_node->ns) {
        const std::string_view prefix = unbound_prefix(m_node);
        if (!prefix.empty()) {
            name.remove_prefix(prefix.size() + 1);
        }
    }
    return to_bstr(name);
}

_bstr_t NodeBase::prefix() {
    if (!has_qualified_name(m_node)) {
        return _bstr_t();
    }
    if (m_node->ns) {
        return to_bstr(m_node->ns->prefix);
    }
    return to_bstr(unbound_prefix(m_node));
}

_bstr_t NodeBase::namespace_uri() {
    // A prefix that is not bound yet has no URI, so this can be empty while prefix() is not.
    if (!has_qualified_name(m_node) || !m_node->ns) {
        return _bstr_t();
    }
    return to_bstr(m_node->ns->href);
}

IXMLDOMNodePtr NodeBase::parent_node() {
    // Attributes have no parent in the DOM; their element is not their parent.
    if (m_node->type == XML_ATTRIBUTE_NODE) {
        return {};
    }
    // The parent of the top element is the document node, as in the DOM.
    return wrap(m_node->parent);
}

IXMLDOMNodeListPtr NodeBase::child_nodes() {
    return make_child_list(*this);
}

IXMLDOMNodePtr NodeBase::first_child() {
    // The same test as in ChildList, so the first and last child match the ends of child_nodes().
    return shows_children(m_node) ? wrap(m_node->children) : IXMLDOMNodePtr();
}

IXMLDOMNodePtr NodeBase::last_child() {
    return shows_children(m_node) ? wrap(m_node->last) : IXMLDOMNodePtr();
}

IXMLDOMNodePtr NodeBase::previous_sibling() {
    // libxml2 chains the attributes of an element through prev and next, but in the DOM they are
    // not siblings. A node without a parent reports no siblings, whatever its links hold.
    if (m_node->type == XML_ATTRIBUTE_NODE || !m_node->parent) {
        return {};
    }
    return wrap(m_node->prev);
}

IXMLDOMNodePtr NodeBase::next_sibling() {
    if (m_node->type == XML_ATTRIBUTE_NODE || !m_node->parent) {
        return {};
    }
    return wrap(m_node->next);
}

VARIANT_BOOL NodeBase::has_child_nodes() noexcept {
    return shows_children(m_node) && m_node->children ? VARIANT_TRUE : VARIANT_FALSE;
}

IXMLDOMDocumentPtr NodeBase::owner_document() {
    // In the DOM a document has no owner document, not even itself.
    if (m_node->type == XML_DOCUMENT_NODE || m_node->type == XML_HTML_DOCUMENT_NODE) {
        return {};
    }
    // xmlDoc begins with the same fields as xmlNode, so the document can be wrapped like a node.
    return IXMLDOMDocumentPtr(wrap(reinterpret_cast<xmlNodePtr>(doc())));
}

IXMLDOMNamedNodeMapPtr NodeBase::attributes() {
    // AttributeMap reads the element's properties without a check of its own and relies on this
    // one.
    if (m_node->type != XML_ELEMENT_NODE) {
        return {};
    }
    return make_attribute_map(*this);
}

VARIANT_BOOL NodeBase::specified() noexcept {
    // The answer is the same for every node, so no attribute is reported as a default taken from a
    // DTD.
    return VARIANT_TRUE;
}

}  // namespace MSXML2::detail
