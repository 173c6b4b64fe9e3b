// The DOM objects of the node kinds other than the document.
#pragma once

#include "node_impl.h"

namespace MSXML2::detail {

class ElementObject final : public NodeImpl<IXMLDOMElement> {
public:
    using NodeImpl::NodeImpl;

    _bstr_t GettagName() override;
    _variant_t getAttribute(const _bstr_t& name) override;
    void setAttribute(const _bstr_t& name, const _variant_t& value) override;
    void removeAttribute(const _bstr_t& name) override;
    IXMLDOMAttributePtr getAttributeNode(const _bstr_t& name) override;
    IXMLDOMAttributePtr setAttributeNode(IXMLDOMAttribute* attribute) override;
    IXMLDOMAttributePtr removeAttributeNode(IXMLDOMAttribute* attribute) override;
    IXMLDOMNodeListPtr getElementsByTagName(const _bstr_t& tagName) override;
    void normalize() override;

private:
    // Matches the element's own interface id alone; IXMLDOMNode gives false here.
    bool offers(REFIID iid) const noexcept override {
        return iid == lxcom::uuidof<IXMLDOMElement>();
    }
};

// Name and value go straight to the general node calls, so value and the node's value are the same
// data under two names. Writing VT_NULL as the value empties the attribute and does not remove it.
class AttributeObject final : public NodeImpl<IXMLDOMAttribute> {
public:
    using NodeImpl::NodeImpl;

    _bstr_t Getname() override { return node_name(); }
    _variant_t Getvalue() override { return node_value(); }
    void Putvalue(const _variant_t& value) override { put_node_value(value); }

private:
    bool offers(REFIID iid) const noexcept override {
        return iid == lxcom::uuidof<IXMLDOMAttribute>();
    }
};

// Text, CDATA sections and comments: their data is the node's content.
template <class Itf>
class CharacterDataObject : public NodeImpl<Itf> {
public:
    using NodeImpl<Itf>::NodeImpl;

    // The base class depends on Itf, so its members are found only through this->.
    _bstr_t Getdata() override { return this->text(); }
    void Putdata(const _bstr_t& data) override { this->put_text(data); }
    // Counts UTF-16 units, not characters: a text holding only U+1F600 has length 2.
    long Getlength() override { return static_cast<long>(this->text().length()); }
    // Reads the whole text, joins it and writes it all back, so the cost grows with what is
    // already there. Appending "cd" to "ab" stores "abcd" as new content.
    void appendData(const _bstr_t& data) override { this->put_text(this->text() + data); }
};

class TextObject final : public CharacterDataObject<IXMLDOMText> {
public:
    using CharacterDataObject::CharacterDataObject;

private:
    // A text also answers as IXMLDOMCharacterData, the interface that declares the data calls it
    // shares with comments.
    bool offers(REFIID iid) const noexcept override {
        return iid == lxcom::uuidof<IXMLDOMText>() || iid == lxcom::uuidof<IXMLDOMCharacterData>();
    }
};

class CDATASectionObject final : public CharacterDataObject<IXMLDOMCDATASection> {
public:
    using CharacterDataObject::CharacterDataObject;

private:
    // In the DOM a CDATA section is a kind of text, so it answers to IXMLDOMText too, and callers
    // that handle texts can take it unchanged.
    bool offers(REFIID iid) const noexcept override {
        return iid == lxcom::uuidof<IXMLDOMCDATASection>() || iid == lxcom::uuidof<IXMLDOMText>() ||
               iid == lxcom::uuidof<IXMLDOMCharacterData>();
    }
};

class CommentObject final : public CharacterDataObject<IXMLDOMComment> {
public:
    using CharacterDataObject::CharacterDataObject;

private:
    // Unlike a CDATA section, a comment is no text: asking for IXMLDOMText gives false.
    bool offers(REFIID iid) const noexcept override {
        return iid == lxcom::uuidof<IXMLDOMComment>() ||
               iid == lxcom::uuidof<IXMLDOMCharacterData>();
    }
};

// Not built on CharacterDataObject, since its interface has a target and no length or append. Its
// data still goes through the same text() and put_text(), which count this kind among those that
// hold content.
class ProcessingInstructionObject final : public NodeImpl<IXMLDOMProcessingInstruction> {
public:
    using NodeImpl::NodeImpl;

    _bstr_t Gettarget() override { return node_name(); }
    _bstr_t Getdata() override { return text(); }
    void Putdata(const _bstr_t& data) override { put_text(data); }

private:
    bool offers(REFIID iid) const noexcept override {
        return iid == lxcom::uuidof<IXMLDOMProcessingInstruction>();
    }
};

// Entity references, document types and the other kinds without an interface of their own.
class PlainNodeObject final : public NodeImpl<IXMLDOMNode> {
public:
    using NodeImpl::NodeImpl;

private:
    // No id is matched, which leaves such a node without any interface particular to its kind.
    bool offers(REFIID) const noexcept override { return false; }
};

}  // namespace MSXML2::detail
