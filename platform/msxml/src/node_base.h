// The part that every DOM object of a node shares: the libxml2 node it presents, the document
// tree that keeps it alive, its reference count, and the DOM operations of IXMLDOMNode.
#pragma once

#include <libxml/tree.h>

#include <atomic>

#include "msxml/interfaces.h"
#include "tree.h"

namespace MSXML2::detail {

// Asked of QueryInterface, answers the object's NodeBase without adding a reference: the way
// the library recognises its own objects among the pointers it is handed.
inline constexpr IID kNodeBaseIid = lxcom::guid("{6B1C55E0-3A0F-4C1E-9D43-2F8E17A0C5B1}");

class NodeBase {
public:
    NodeBase(xmlNodePtr node, Tree* tree) noexcept;
    virtual ~NodeBase();
    NodeBase(const NodeBase&) = delete;
    NodeBase& operator=(const NodeBase&) = delete;

    xmlNodePtr node() const noexcept { return m_node; }
    Tree* tree() const noexcept { return m_tree.get(); }
    xmlDocPtr doc() const noexcept { return m_tree->doc(); }

    ULONG add_ref() noexcept { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG release() noexcept;

    // The node has moved into another document's tree.
    void retarget(Tree* tree) noexcept { m_tree = TreeRef(tree); }

    virtual IXMLDOMNode* as_node() noexcept = 0;

    // The DOM object of another node of this object's tree (an empty pointer for nullptr).
    IXMLDOMNodePtr wrap(xmlNodePtr node) const;

    // IXMLDOMNode, shared by every kind of node (node_navigation.cpp, node_text.cpp,
    // node_edit.cpp, node_query.cpp, node_transform.cpp, typed_value.cpp, serialize.cpp).
    _bstr_t node_name();
    _variant_t node_value();
    void put_node_value(const _variant_t& value);
    DOMNodeType node_type() const noexcept;
    _bstr_t node_type_string();
    IXMLDOMNodePtr parent_node();
    IXMLDOMNodeListPtr child_nodes();
    IXMLDOMNodePtr first_child();
    IXMLDOMNodePtr last_child();
    IXMLDOMNodePtr previous_sibling();
    IXMLDOMNodePtr next_sibling();
    IXMLDOMNamedNodeMapPtr attributes();
    IXMLDOMNodePtr insert_before(IXMLDOMNode* newChild, const _variant_t& refChild);
    IXMLDOMNodePtr replace_child(IXMLDOMNode* newChild, IXMLDOMNode* oldChild);
    IXMLDOMNodePtr remove_child(IXMLDOMNode* child);
    IXMLDOMNodePtr append_child(IXMLDOMNode* newChild);
    VARIANT_BOOL has_child_nodes() noexcept;
    IXMLDOMDocumentPtr owner_document();
    IXMLDOMNodePtr clone_node(VARIANT_BOOL deep);
    _bstr_t text();
    void put_text(const _bstr_t& text);
    VARIANT_BOOL specified() noexcept;
    _variant_t typed_value();
    void put_typed_value(const _variant_t& value);
    _variant_t data_type();
    void put_data_type(const _bstr_t& name);
    _bstr_t xml();
    _bstr_t transform_node(IXMLDOMNode* stylesheet);
    IXMLDOMNodeListPtr select_nodes(const _bstr_t& query);
    IXMLDOMNodePtr select_single_node(const _bstr_t& query);
    _bstr_t namespace_uri();
    _bstr_t prefix();
    _bstr_t base_name();

protected:
    // The document object changes the tree it presents when it loads new text.
    void present(xmlNodePtr node, Tree* tree) noexcept {
        m_node = node;
        m_tree = TreeRef(tree);
    }

private:
    std::atomic<ULONG> m_refs{1};
    xmlNodePtr m_node;
    TreeRef m_tree;
};

// The library's own object behind an interface pointer; nullptr for a foreign object.
NodeBase* node_base_of(IUnknown* object) noexcept;

// Like node_base_of, but raises E_INVALIDARG (E_POINTER for nullptr) when it is not one.
NodeBase& require_node(IUnknown* object, const char* argument);

// The DOM object of a node (created on first use, shared after); empty for nullptr.
IXMLDOMNodePtr wrap_node(xmlNodePtr node, Tree* tree);

}  // namespace MSXML2::detail
