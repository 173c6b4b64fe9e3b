// Inserting, removing, replacing and copying nodes.
#include <string>

#include "document.h"
#include "edit.h"
#include "errors.h"
#include "namespaces.h"
#include "node_base.h"
#include "type_names.h"

namespace MSXML2::detail {
namespace {

bool takes_children(const xmlNodePtr node) {
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE ||
           node->type == XML_HTML_DOCUMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE;
}

// Attributes and documents are among the types that fall to the default, so insert_child refuses
// them as children.
bool insertable(const xmlNodePtr node) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
        case XML_ENTITY_REF_NODE:
            return true;
        default:
            return false;
    }
}

bool is_document(const xmlNodePtr node) {
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

// The child of parent that a variant names; nullptr for an empty variant or a null object.
xmlNodePtr reference_child(xmlNodePtr parent, const _variant_t& ref) {
    VARTYPE vt = ref.vt;
    if (vt == VT_EMPTY || vt == VT_NULL) {
        return nullptr;
    }
    if (vt != VT_UNKNOWN && vt != VT_DISPATCH) {
        raise(E_INVALIDARG, "The reference node must be a node or empty.");
    }
    // The two variant types keep their pointer in different union members; both lead to the same
    // IUnknown check.
    IUnknown* object = vt == VT_UNKNOWN ? ref.punkVal : static_cast<IUnknown*>(ref.pdispVal);
    if (!object) {
        return nullptr;
    }
    NodeBase& node = require_node(object, "refChild");
    // An attribute's parent is its element too, so comparing parents alone would accept an
    // attribute as a child.
    if (node.node()->parent != parent || node.node()->type == XML_ATTRIBUTE_NODE) {
        raise(E_INVALIDARG, "The reference node is not a child of this node.");
    }
    return node.node();
}

// Moves child under parent before `before`; `replacing`, when given, is the child that the
// caller removes next (a document's element may then be replaced by another element).
void insert_child(NodeBase& parentObject, NodeBase& childObject, xmlNodePtr before,
                  xmlNodePtr replacing) {
    // The checks that raise all come before the first change, so a refused insertion leaves both
    // trees as they were. The steps after them depend on their order: unlink, detach from old
    // namespaces, change tree, link, bind to new namespaces.
    xmlNodePtr parent = parentObject.node();
    xmlNodePtr node = childObject.node();
    if (!takes_children(parent)) {
        raise(E_FAIL,
              std::string("A node of type '") + type_name(parent) + "' cannot have children.");
    }
    if (!insertable(node)) {
        raise(E_FAIL, std::string("A node of type '") + type_name(node) +
                          "' cannot be inserted as a child.");
    }
    // The node already stands where it is wanted, and unlinking it would take away the very
    // sibling that marks the place.
    if (node == before) {
        return;
    }
    // The walk starts at parent itself, so inserting a node into itself is caught as well; either
    // case would make a cycle.
    for (xmlNodePtr ancestor = parent; ancestor; ancestor = ancestor->parent) {
        if (ancestor == node) {
            raise(E_FAIL, "A node cannot be inserted under itself or its descendants.");
        }
    }
    if (is_document(parent)) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE ||
            node->type == XML_ENTITY_REF_NODE) {
            raise(E_FAIL, "Text is not allowed at the top level of a document.");
        }
        if (node->type == XML_ELEMENT_NODE) {
            xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent));
            // With root element a, appending another element b raises. Moving a itself among the
            // document's children passes, and so does replacing a by b, because the caller then
            // unlinks a.
            if (root && root != node && root != replacing) {
                raise(E_FAIL, "Only one top level element is allowed in an XML document.");
            }
        }
    }

    Tree& target = *parentObject.tree();
    // A reference of its own: changing the child's tree can drop the one childObject holds, and
    // source is still used further down.
    TreeRef source(childObject.tree());
    xmlNodePtr oldParent = node->parent;
    // Has to be worked out before xmlUnlinkNode clears the node's parent.
    const bool wasInTree = oldParent && !detached_top(node);
    if (oldParent) {
        xmlUnlinkNode(node);
    }
    // The node is now the top of its own subtree, so declarations on its former ancestors count as
    // outside and are replaced while those ancestors still exist.
    make_self_contained(source->doc(), node);
    if (source.get() != &target) {
        adopt(*source.get(), target, node);
    }
    link_child(parent, node, before);
    // Needs the link above, because the declarations in scope are searched upward from the node's
    // new place.
    bind_namespaces(target.doc(), node);
    target.touch();
    // A move within one tree has already been recorded by touching the target.
    if (wasInTree && source.get() != &target) {
        source->touch();
    }
    // What is left of a subtree outside the tree may now be unreferenced.
    if (oldParent && !wasInTree) {
        free_if_unreferenced(oldParent);
    }
}

}  // namespace

IXMLDOMNodePtr NodeBase::insert_before(IXMLDOMNode* newChild, const _variant_t& refChild) {
    NodeBase& child = require_node(newChild, "newChild");
    insert_child(*this, child, reference_child(m_node, refChild), nullptr);
    return IXMLDOMNodePtr(newChild);
}

IXMLDOMNodePtr NodeBase::append_child(IXMLDOMNode* newChild) {
    NodeBase& child = require_node(newChild, "newChild");
    insert_child(*this, child, nullptr, nullptr);
    return IXMLDOMNodePtr(newChild);
}

IXMLDOMNodePtr NodeBase::replace_child(IXMLDOMNode* newChild, IXMLDOMNode* oldChild) {
    NodeBase& replacement = require_node(newChild, "newChild");
    NodeBase& old = require_node(oldChild, "oldChild");
    if (old.node()->parent != m_node || old.node()->type == XML_ATTRIBUTE_NODE) {
        raise(E_INVALIDARG, "The node to replace is not a child of this node.");
    }
    // Holds the old child through the exchange and is also what the caller gets back.
    IXMLDOMNodePtr keepOld(oldChild);
    // Replacing a node by itself changes nothing and just returns it.
    if (replacement.node() != old.node()) {
        // The old child marks the place until the new one is in. Replacing b by x among a, b, c
        // gives a, x, b, c and, after the unlink, a, x, c. Passing it as `replacing` too lets a
        // document's root element be exchanged.
        insert_child(*this, replacement, old.node(), old.node());
        xmlUnlinkNode(old.node());
        make_self_contained(doc(), old.node());
        tree()->touch();
    }
    return keepOld;
}

IXMLDOMNodePtr NodeBase::remove_child(IXMLDOMNode* child) {
    NodeBase& removed = require_node(child, "child");
    if (removed.node()->parent != m_node || removed.node()->type == XML_ATTRIBUTE_NODE) {
        raise(E_INVALIDARG, "The node to remove is not a child of this node.");
    }
    IXMLDOMNodePtr keep(child);
    // The caller's object refers to the node, so it stays until that object is released.
    xmlUnlinkNode(removed.node());
    make_self_contained(doc(), removed.node());
    tree()->touch();
    return keep;
}

IXMLDOMNodePtr NodeBase::clone_node(VARIANT_BOOL deep) {
    if (is_document(m_node)) {
        auto* document = dynamic_cast<DocumentObject*>(this);
        if (!document) {
            raise(E_UNEXPECTED, "The document has no document object.");
        }
        return document->clone(deep != VARIANT_FALSE);
    }
    xmlNodePtr copy = nullptr;
    if (m_node->type == XML_ATTRIBUTE_NODE) {
        xmlAttrPtr attr = reinterpret_cast<xmlAttrPtr>(m_node);
        xmlChar* value = xmlNodeGetContent(m_node);
        xmlAttrPtr made = xmlNewDocProp(doc(), attr->name, value);
        // xmlNodeGetContent allocated this string and xmlNewDocProp made its own copy, so it is
        // freed here.
        xmlFree(value);
        if (made && attr->ns) {
            // The copied attribute has no parent element whose declarations could serve it, so its
            // namespace comes from the document's stored list.
            made->ns = stored_namespace(doc(), attr->ns->prefix, attr->ns->href);
        }
        copy = reinterpret_cast<xmlNodePtr>(made);
    } else {
        // For xmlDocCopyNode, 1 copies the whole subtree, and 2 copies an element with its
        // attributes and namespaces but without its children.
        copy = xmlDocCopyNode(m_node, doc(), deep != VARIANT_FALSE ? 1 : 2);
    }
    if (!copy) {
        raise(E_FAIL, "The node could not be copied.");
    }
    for_each_in_subtree(copy, [](xmlNodePtr node) {
        // wrap_node takes a non-null _private for the node's existing object, so the copies must
        // start without one to get objects of their own.
        node->_private = nullptr;
        if (node->type == XML_ELEMENT_NODE) {
            node->content = nullptr;
        }
    });
    return wrap(copy);
}

}  // namespace MSXML2::detail
