/*
 * Edits libxml2 trees by setting their links directly. Nodes are cut out with detach, which either
 * frees them or keeps them for the objects that present them, and are put in with the two link
 * functions, which expect a node without parent or siblings. None of these functions calls the
 * tree's touch, so that is left to the caller.
 */
#include "edit.h"

#include "errors.h"
#include "namespaces.h"
#include "node_base.h"

namespace MSXML2::detail {

void detach(xmlDocPtr doc, xmlNodePtr node) noexcept {
    xmlUnlinkNode(node);
    // The subtree may be freed here, so a caller must not use node afterwards unless it knows that
    // an object refers into it.
    if (subtree_referenced(node)) {
        make_self_contained(doc, node);
    } else {
        free_subtree(node);
    }
}

void link_child(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before) noexcept {
    child->parent = parent;
    if (before) {
        child->next = before;
        child->prev = before->prev;
        if (before->prev) {
            before->prev->next = child;
        } else {
            parent->children = child;
        }
        before->prev = child;
    } else {
        // Appending to an empty parent sets both children and last to the new node; libxml2
        // expects the two to be null together or set together.
        child->next = nullptr;
        child->prev = parent->last;
        if (parent->last) {
            parent->last->next = child;
        } else {
            parent->children = child;
        }
        parent->last = child;
    }
}

void link_attribute(xmlNodePtr element, xmlAttrPtr attr) noexcept {
    attr->parent = element;
    attr->next = nullptr;
    attr->prev = nullptr;
    if (!element->properties) {
        element->properties = attr;
        return;
    }
    xmlAttrPtr last = element->properties;
    while (last->next) {
        last = last->next;
    }
    last->next = attr;
    attr->prev = last;
}

void adopt(Tree& from, Tree& to, xmlNodePtr node) {
    // A failure raises before any object has been retargeted, so the objects still belong to the
    // old tree.
    if (xmlDOMWrapAdoptNode(nullptr, from.doc(), node, to.doc(), nullptr, 0) != 0) {
        raise(E_FAIL, "The node could not be moved into the other document.");
    }
    // Holds the old tree until the whole subtree has been handed over, so that it cannot go away
    // while the loop moves objects off it.
    TreeRef keep(&from);
    for_each_in_subtree(node, [&](xmlNodePtr each) {
        if (each->_private) {
            static_cast<NodeBase*>(each->_private)->retarget(&to);
        }
        // Element numbers that libxslt left in the other document mean nothing here.
        if (each->type == XML_ELEMENT_NODE) {
            each->content = nullptr;
        }
    });
}

void set_attribute_value(xmlAttrPtr attr, std::string_view value) {
    // xmlRemoveID finds the entry by the attribute's present value, so it has to run before the
    // text children are freed.
    if (attr->atype == XML_ATTRIBUTE_ID && attr->doc) {
        xmlRemoveID(attr->doc, attr);
    }
    // The text children of attributes are never handed out, so they can simply be freed.
    xmlFreeNodeList(attr->children);
    attr->children = nullptr;
    attr->last = nullptr;
    if (value.empty()) {
        return;
    }
    xmlNodePtr text = xmlNewDocTextLen(attr->doc, reinterpret_cast<const xmlChar*>(value.data()),
                                       static_cast<int>(value.size()));
    if (!text) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    text->parent = reinterpret_cast<xmlNodePtr>(attr);
    attr->children = text;
    attr->last = text;
}

void replace_children_by_text(xmlNodePtr element, std::string_view text) {
    for (xmlNodePtr child = element->children; child;) {
        // Read first, because detach may free child.
        xmlNodePtr next = child->next;
        detach(element->doc, child);
        child = next;
    }
    if (text.empty()) {
        return;
    }
    xmlNodePtr node = xmlNewDocTextLen(element->doc, reinterpret_cast<const xmlChar*>(text.data()),
                                       static_cast<int>(text.size()));
    if (!node) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    link_child(element, node, nullptr);
}

}  // namespace MSXML2::detail
