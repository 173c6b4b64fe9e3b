/*
 * Links libxml2 nodes to the COM objects that present them. For a node other than a document,
 * _private holds its one object: wrap_node hands that out again or creates one by node type, and
 * the destructor clears the field. Documents are found through the tree's owner instead.
 * node_base_of and require_node go the opposite way, from an interface pointer back to the
 * NodeBase.
 */
#include "node_base.h"

#include "document.h"
#include "errors.h"
#include "objects.h"

namespace MSXML2::detail {

NodeBase::NodeBase(xmlNodePtr node, Tree* tree) noexcept : m_node(node), m_tree(tree) {}

NodeBase::~NodeBase() {
    if (m_node && m_node->type != XML_DOCUMENT_NODE && m_node->type != XML_HTML_DOCUMENT_NODE) {
        m_node->_private = nullptr;
        // A node outside the tree is freed with the last object that refers into its subtree.
        free_if_unreferenced(m_node);
    }
}

ULONG NodeBase::release() noexcept {
    // fetch_sub answers the count before the subtraction, hence the extra 1. The acquire-release
    // order lets the deleting thread see what other threads wrote before they released.
    const ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

IXMLDOMNodePtr NodeBase::wrap(xmlNodePtr node) const {
    return wrap_node(node, tree());
}

NodeBase* node_base_of(IUnknown* object) noexcept {
    if (!object) {
        return nullptr;
    }
    void* base = nullptr;
    // No Release follows, because this IID is answered without adding a reference.
    if (FAILED(object->QueryInterface(kNodeBaseIid, &base))) {
        return nullptr;
    }
    return static_cast<NodeBase*>(base);
}

NodeBase& require_node(IUnknown* object, const char* argument) {
    if (!object) {
        raise(E_POINTER, std::string("The argument ") + argument + " is null.");
    }
    NodeBase* base = node_base_of(object);
    if (!base) {
        raise(E_INVALIDARG,
              std::string("The argument ") + argument + " is not a node of this XML facility.");
    }
    return *base;
}

IXMLDOMNodePtr wrap_node(xmlNodePtr node, Tree* tree) {
    if (!node) {
        return {};
    }
    if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE) {
        if (tree->owner) {
            return IXMLDOMNodePtr(tree->owner->as_node());
        }
        IXMLDOMNodePtr document;
        document.Attach((new DocumentObject(tree))->as_node());
        return document;
    }
    if (node->_private) {
        // Building the smart pointer from a raw pointer adds a reference to the shared object; a
        // new object is attached below instead, since its count already starts at 1.
        return IXMLDOMNodePtr(static_cast<NodeBase*>(node->_private)->as_node());
    }
    NodeBase* object = nullptr;
    switch (node->type) {
        case XML_ELEMENT_NODE:
            object = new ElementObject(node, tree);
            break;
        case XML_ATTRIBUTE_NODE:
            object = new AttributeObject(node, tree);
            break;
        case XML_TEXT_NODE:
            object = new TextObject(node, tree);
            break;
        case XML_CDATA_SECTION_NODE:
            object = new CDATASectionObject(node, tree);
            break;
        case XML_COMMENT_NODE:
            object = new CommentObject(node, tree);
            break;
        case XML_PI_NODE:
            object = new ProcessingInstructionObject(node, tree);
            break;
        case XML_NAMESPACE_DECL:
            // Namespace nodes of XPath results are not nodes of the tree.
            return {};
        default:
            object = new PlainNodeObject(node, tree);
            break;
    }
    // This pointer is not counted: the node does not keep its object alive, so the destructor has
    // to reset it.
    node->_private = object;
    IXMLDOMNodePtr result;
    result.Attach(object->as_node());
    return result;
}

}  // namespace MSXML2::detail
