// The text and value of a node.
#include "edit.h"
#include "errors.h"
#include "node_base.h"
#include "text.h"
#include "type_names.h"

namespace MSXML2::detail {
namespace {

// These kinds keep their text in the node itself. The getter and both setters use this one test,
// so they agree on which nodes have a value.
bool holds_content(const xmlNodePtr node) {
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE ||
           node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE;
}

_bstr_t content_of(xmlNodePtr node) {
    // The string is newly allocated and must be freed here. For an element it joins the text of
    // all its descendants.
    xmlChar* content = xmlNodeGetContent(node);
    _bstr_t result = to_bstr(content);
    xmlFree(content);
    return result;
}

}  // namespace

_bstr_t NodeBase::text() {
    if (m_node->type == XML_DTD_NODE) {
        return _bstr_t();
    }
    // Exactly as stored: white space is neither trimmed nor collapsed, since callers keep texts
    // (header and footer texts, for one) whose outer white space matters.
    return content_of(m_node);
}

void NodeBase::put_text(const _bstr_t& value) {
    const std::string text = to_utf8(value);
    switch (m_node->type) {
        case XML_ELEMENT_NODE:
            replace_children_by_text(m_node, text);
            break;
        case XML_ATTRIBUTE_NODE:
            set_attribute_value(reinterpret_cast<xmlAttrPtr>(m_node), text);
            break;
        default:
            if (!holds_content(m_node)) {
                raise(E_FAIL, std::string("The text of a node of type '") + type_name(m_node) +
                                  "' cannot be set.");
            }
            // For these kinds libxml2 stores the string as it is, so "&" needs no escaping.
            xmlNodeSetContent(m_node, xml_chars(text));
            break;
    }
    // Reached after a change of any kind; put_node_value gets it by writing through put_text.
    tree()->touch();
}

_variant_t NodeBase::node_value() {
    if (m_node->type == XML_ATTRIBUTE_NODE || holds_content(m_node)) {
        return _variant_t(content_of(m_node));
    }
    // A default variant is VT_EMPTY, so the type is set by hand to report a null value.
    _variant_t none;
    none.vt = VT_NULL;
    return none;
}

void NodeBase::put_node_value(const _variant_t& value) {
    // This test must come before put_text, which would accept an element and replace its children.
    if (m_node->type != XML_ATTRIBUTE_NODE && !holds_content(m_node)) {
        raise(E_FAIL, std::string("A node of type '") + type_name(m_node) + "' has no value.");
    }
    put_text(to_bstr(variant_to_utf8(value)));
}

}  // namespace MSXML2::detail
