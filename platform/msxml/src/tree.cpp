#include "tree.h"

#include "stylesheet_cache.h"

namespace MSXML2::detail {

Tree* Tree::create(xmlDocPtr doc) {
    return new Tree(doc);
}

Tree::Tree(xmlDocPtr doc) : m_doc(doc), m_stylesheet(std::make_unique<StylesheetCache>()) {}

Tree::~Tree() {
    // The cache must go before the document; left to member destruction, it would outlive
    // xmlFreeDoc.
    m_stylesheet.reset();
    xmlFreeDoc(m_doc);
}

void Tree::release() noexcept {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

void Tree::touch() noexcept {
    ++m_version;
    if (m_numbered) {
        m_numbered = false;
        // libxslt keeps an element's number as a negative value in its content field.
        for_each_in_subtree(reinterpret_cast<xmlNodePtr>(m_doc), [](xmlNodePtr node) {
            if (node->type == XML_ELEMENT_NODE) {
                node->content = nullptr;
            }
        });
    }
}

StylesheetCache& Tree::stylesheet_cache() {
    return *m_stylesheet;
}

xmlNodePtr detached_top(xmlNodePtr node) noexcept {
    xmlNodePtr top = node;
    while (top->parent) {
        top = top->parent;
    }
    if (top->type == XML_DOCUMENT_NODE || top->type == XML_HTML_DOCUMENT_NODE) {
        return nullptr;
    }
    return top;
}

bool subtree_referenced(xmlNodePtr top) noexcept {
    bool referenced = false;
    for_each_in_subtree(top, [&](xmlNodePtr node) {
        if (node->_private) {
            referenced = true;
        }
    });
    return referenced;
}

void free_if_unreferenced(xmlNodePtr node) noexcept {
    xmlNodePtr top = detached_top(node);
    if (top && !subtree_referenced(top)) {
        free_subtree(top);
    }
}

void free_subtree(xmlNodePtr top) noexcept {
    switch (top->type) {
        case XML_ATTRIBUTE_NODE:
            xmlFreeProp(reinterpret_cast<xmlAttrPtr>(top));
            break;
        case XML_DTD_NODE:
            xmlFreeDtd(reinterpret_cast<xmlDtdPtr>(top));
            break;
        default:
            xmlFreeNode(top);
            break;
    }
}

}  // namespace MSXML2::detail
