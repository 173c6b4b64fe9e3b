// NodeImpl<Itf>: a DOM object presenting a node through Itf (an interface derived from
// IXMLDOMNode), with IUnknown and every IXMLDOMNode method forwarded to NodeBase.
#pragma once

#include "node_base.h"

namespace MSXML2::detail {

// Callers reach the object through Itf's virtual methods, while the library's own code uses its
// NodeBase side; both are parts of one object with one reference count. The class holds no data of
// its own and stays abstract until a derived class defines offers, so adding an interface to a
// node kind means changing Itf and offers together.
template <class Itf>
class NodeImpl : public Itf, public NodeBase {
public:
    NodeImpl(xmlNodePtr node, Tree* tree) noexcept : NodeBase(node, tree) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        // This id yields the NodeBase part, which is not an interface pointer and lies at another
        // address than the Itf part. No reference is added, so the caller must not release the
        // result and must keep the node alive by a reference it already holds.
        if (iid == kNodeBaseIid) {
            *object = static_cast<NodeBase*>(this);
            return S_OK;
        }
        // IUnknown, IXMLDOMNode and the offered interfaces all get the same Itf pointer. COM
        // requires that a query for IUnknown give the same address each time, and the cast through
        // void* works only while these interfaces share Itf's address, as they do along a chain of
        // single inheritance.
        if (iid == lxcom::uuidof<IUnknown>() || iid == lxcom::uuidof<IXMLDOMNode>() ||
            offers(iid)) {
            *object = static_cast<Itf*>(this);
            // This reference belongs to the caller, who gives it back with Release.
            add_ref();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }

    // Lets code that holds just a NodeBase reference obtain the interface pointer. No reference is
    // added here; ChildList and AttributeMap store the result in a smart pointer to keep the node
    // alive.
    IXMLDOMNode* as_node() noexcept override { return this; }

    _bstr_t GetnodeName() override { return node_name(); }
    _variant_t GetnodeValue() override { return node_value(); }
    void PutnodeValue(const _variant_t& value) override { put_node_value(value); }
    DOMNodeType GetnodeType() override { return node_type(); }
    IXMLDOMNodePtr GetparentNode() override { return parent_node(); }
    IXMLDOMNodeListPtr GetchildNodes() override { return child_nodes(); }
    IXMLDOMNodePtr GetfirstChild() override { return first_child(); }
    IXMLDOMNodePtr GetlastChild() override { return last_child(); }
    IXMLDOMNodePtr GetpreviousSibling() override { return previous_sibling(); }
    IXMLDOMNodePtr GetnextSibling() override { return next_sibling(); }
    IXMLDOMNamedNodeMapPtr Getattributes() override { return attributes(); }
    // An override hides the other overloads of the same name in the base, so the using-declaration
    // after it makes them callable on this class again.
    IXMLDOMNodePtr insertBefore(IXMLDOMNode* newChild, const _variant_t& refChild) override {
        return insert_before(newChild, refChild);
    }
    using IXMLDOMNode::insertBefore;
    IXMLDOMNodePtr replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild) override {
        return replace_child(newChild, oldChild);
    }
    IXMLDOMNodePtr removeChild(IXMLDOMNode* child) override { return remove_child(child); }
    IXMLDOMNodePtr appendChild(IXMLDOMNode* newChild) override { return append_child(newChild); }
    VARIANT_BOOL hasChildNodes() override { return has_child_nodes(); }
    IXMLDOMDocumentPtr GetownerDocument() override { return owner_document(); }
    IXMLDOMNodePtr cloneNode(VARIANT_BOOL deep) override { return clone_node(deep); }
    _bstr_t GetnodeTypeString() override { return node_type_string(); }
    _bstr_t Gettext() override { return text(); }
    void Puttext(const _bstr_t& value) override { put_text(value); }
    VARIANT_BOOL Getspecified() override { return specified(); }
    _variant_t GetnodeTypedValue() override { return typed_value(); }
    void PutnodeTypedValue(const _variant_t& value) override { put_typed_value(value); }
    _variant_t GetdataType() override { return data_type(); }
    void PutdataType(const _bstr_t& name) override { put_data_type(name); }
    _bstr_t Getxml() override { return xml(); }
    _bstr_t transformNode(IXMLDOMNode* stylesheet) override { return transform_node(stylesheet); }
    IXMLDOMNodeListPtr selectNodes(const _bstr_t& query) override { return select_nodes(query); }
    IXMLDOMNodePtr selectSingleNode(const _bstr_t& query) override {
        return select_single_node(query);
    }
    _bstr_t GetnamespaceURI() override { return namespace_uri(); }
    _bstr_t Getprefix() override { return prefix(); }
    _bstr_t GetbaseName() override { return base_name(); }

protected:
    // The interfaces beyond IUnknown and IXMLDOMNode that this kind of node offers; all of
    // them are bases of Itf.
    virtual bool offers(REFIID iid) const noexcept = 0;
};

}  // namespace MSXML2::detail
