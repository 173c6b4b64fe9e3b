/*
 * Maps libxml2 node types to DOM node types, and those to their names.
 */
#include "type_names.h"

namespace MSXML2::detail {

DOMNodeType dom_type(const xmlNodePtr node) noexcept {
    switch (node->type) {
        case XML_ELEMENT_NODE:
            return NODE_ELEMENT;
        case XML_ATTRIBUTE_NODE:
            return NODE_ATTRIBUTE;
        case XML_TEXT_NODE:
            return NODE_TEXT;
        case XML_CDATA_SECTION_NODE:
            return NODE_CDATA_SECTION;
        case XML_ENTITY_REF_NODE:
            return NODE_ENTITY_REFERENCE;
        // Several libxml2 types share one DOM type: an entity and its declaration here, XML and
        // HTML documents, and both document type values below.
        case XML_ENTITY_NODE:
        case XML_ENTITY_DECL:
            return NODE_ENTITY;
        case XML_PI_NODE:
            return NODE_PROCESSING_INSTRUCTION;
        case XML_COMMENT_NODE:
            return NODE_COMMENT;
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return NODE_DOCUMENT;
        case XML_DOCUMENT_TYPE_NODE:
        case XML_DTD_NODE:
            return NODE_DOCUMENT_TYPE;
        case XML_DOCUMENT_FRAG_NODE:
            return NODE_DOCUMENT_FRAGMENT;
        case XML_NOTATION_NODE:
            return NODE_NOTATION;
        // Catches libxml2 types with no DOM counterpart, such as element and attribute
        // declarations or namespace declarations.
        default:
            return NODE_INVALID;
    }
}

const char* type_name(const xmlNodePtr node) noexcept {
    // Switching on the DOM type rather than the libxml2 type keeps the two functions in step: an
    // HTML document becomes NODE_DOCUMENT first and so answers "document". The strings are
    // literals, so callers may keep the pointer and must not free it.
    switch (dom_type(node)) {
        case NODE_ELEMENT:
            return "element";
        case NODE_ATTRIBUTE:
            return "attribute";
        case NODE_TEXT:
            return "text";
        case NODE_CDATA_SECTION:
            return "cdatasection";
        case NODE_ENTITY_REFERENCE:
            return "entityreference";
        case NODE_ENTITY:
            return "entity";
        case NODE_PROCESSING_INSTRUCTION:
            return "processinginstruction";
        case NODE_COMMENT:
            return "comment";
        case NODE_DOCUMENT:
            return "document";
        case NODE_DOCUMENT_TYPE:
            return "documenttype";
        case NODE_DOCUMENT_FRAGMENT:
            return "documentfragment";
        case NODE_NOTATION:
            return "notation";
        default:
            return "invalid";
    }
}

}  // namespace MSXML2::detail
