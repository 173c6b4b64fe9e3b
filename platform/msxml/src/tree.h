// A libxml2 document shared by the DOM objects that present it, and the lifetime rules of nodes
// that have left it.
#pragma once

#include <libxml/tree.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace MSXML2::detail {

class DocumentObject;
struct NamespaceContext;
class StylesheetCache;

// Owns one xmlDoc. The document object and every node object of the document hold a reference,
// so a node stays valid after its document object has loaded other text or gone away.
class Tree {
public:
    // Takes ownership of doc.
    static Tree* create(xmlDocPtr doc);

    void add_ref() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept;

    xmlDocPtr doc() const noexcept { return m_doc; }

    // Records a change of the tree's content: compiled forms made from it are out of date.
    void touch() noexcept;
    std::uint64_t version() const noexcept { return m_version; }

    // libxslt numbers the elements of a source document for sorting; those numbers go stale
    // when the tree changes, so they are cleared with the next change.
    void note_elements_numbered() noexcept { m_numbered = true; }

    // The document object that presents this tree, when there is one (not a reference).
    DocumentObject* owner = nullptr;
    // Prefix bindings for XPath queries (the owner's SelectionNamespaces).
    std::shared_ptr<const NamespaceContext> selection_namespaces;
    StylesheetCache& stylesheet_cache();

private:
    explicit Tree(xmlDocPtr doc);
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    std::atomic<long> m_refs{0};
    xmlDocPtr m_doc;
    std::uint64_t m_version = 0;
    bool m_numbered = false;
    std::unique_ptr<StylesheetCache> m_stylesheet;
};

// An owning reference to a Tree.
class TreeRef {
public:
    TreeRef() noexcept = default;
    TreeRef(Tree* tree) noexcept : m_tree(tree) {
        if (m_tree) {
            m_tree->add_ref();
        }
    }
    TreeRef(const TreeRef& other) noexcept : TreeRef(other.m_tree) {}
    TreeRef(TreeRef&& other) noexcept : m_tree(other.m_tree) { other.m_tree = nullptr; }
    ~TreeRef() {
        if (m_tree) {
            m_tree->release();
        }
    }
    TreeRef& operator=(TreeRef other) noexcept {
        std::swap(m_tree, other.m_tree);
        return *this;
    }
    Tree* get() const noexcept { return m_tree; }
    Tree* operator->() const noexcept { return m_tree; }
    explicit operator bool() const noexcept { return m_tree != nullptr; }

private:
    Tree* m_tree = nullptr;
};

// The top of the subtree that holds node when that subtree is outside any document tree;
// nullptr when node is part of its document's tree.
xmlNodePtr detached_top(xmlNodePtr node) noexcept;

// True when a DOM object refers to a node of the subtree under top (attributes included).
bool subtree_referenced(xmlNodePtr top) noexcept;

// Frees a subtree that is outside the tree (top has no parent).
void free_subtree(xmlNodePtr top) noexcept;

// Frees the detached subtree that holds node once no DOM object refers to any of its nodes.
void free_if_unreferenced(xmlNodePtr node) noexcept;

// Calls visit(node) for top and every node under it: children, attributes and the text of
// attributes, in document order. Entity references are not entered (their content belongs to
// the entity's declaration).
template <class Visit>
void for_each_in_subtree(xmlNodePtr top, Visit&& visit) {
    xmlNodePtr node = top;
    while (node) {
        visit(node);
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
                visit(reinterpret_cast<xmlNodePtr>(attr));
                for (xmlNodePtr text = attr->children; text; text = text->next) {
                    visit(text);
                }
            }
        } else if (node->type == XML_ATTRIBUTE_NODE) {
            for (xmlNodePtr text = node->children; text; text = text->next) {
                visit(text);
            }
            if (node == top) {
                return;
            }
        }
        const bool enter =
            node->children && (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE ||
                               node->type == XML_DOCUMENT_FRAG_NODE);
        if (enter) {
            node = node->children;
            continue;
        }
        while (node != top && !node->next) {
            node = node->parent;
        }
        if (node == top) {
            return;
        }
        node = node->next;
    }
}

}  // namespace MSXML2::detail
