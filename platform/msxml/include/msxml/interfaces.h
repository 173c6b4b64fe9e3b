// The DOM interfaces of the XML facility, with their methods spelled as the compiler's type
// library wrappers spell them: property getters Get<name>, setters Put<name> (PutRef<name> for
// object properties), methods by their DOM names. Every method raises _com_error on failure.
#pragma once

#include <lxcom/com.h>

namespace MSXML2 {

enum DOMNodeType {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12,
};

struct IXMLDOMNode;
struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;
struct IXMLDOMDocument2;
struct IXMLDOMElement;
struct IXMLDOMAttribute;
struct IXMLDOMCharacterData;
struct IXMLDOMText;
struct IXMLDOMCDATASection;
struct IXMLDOMComment;
struct IXMLDOMProcessingInstruction;
struct IXMLDOMParseError;
struct IXSLTemplate;

LXCOM_SMARTPTR_TYPEDEF(IXMLDOMNode);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMNodeList);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMNamedNodeMap);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMDocument);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMDocument2);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMElement);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMAttribute);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMCharacterData);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMText);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMCDATASection);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMComment);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMProcessingInstruction);
LXCOM_SMARTPTR_TYPEDEF(IXMLDOMParseError);
LXCOM_SMARTPTR_TYPEDEF(IXSLTemplate);

struct IXMLDOMNode : IUnknown {
    // "#text", "#comment", "#document" ... for nodes without a name; the qualified name else.
    virtual _bstr_t GetnodeName() = 0;
    // The text of text, comment, CDATA and processing-instruction nodes and the value of an
    // attribute; VT_NULL for elements and documents.
    virtual _variant_t GetnodeValue() = 0;
    virtual void PutnodeValue(const _variant_t& value) = 0;
    virtual DOMNodeType GetnodeType() = 0;
    virtual IXMLDOMNodePtr GetparentNode() = 0;
    // A live list of the node's children.
    virtual IXMLDOMNodeListPtr GetchildNodes() = 0;
    virtual IXMLDOMNodePtr GetfirstChild() = 0;
    virtual IXMLDOMNodePtr GetlastChild() = 0;
    virtual IXMLDOMNodePtr GetpreviousSibling() = 0;
    virtual IXMLDOMNodePtr GetnextSibling() = 0;
    // The attributes of an element; an empty pointer for every other node.
    virtual IXMLDOMNamedNodeMapPtr Getattributes() = 0;
    // refChild: the child to insert before (VT_UNKNOWN or VT_DISPATCH), or VT_EMPTY / VT_NULL
    // to append.
    virtual IXMLDOMNodePtr insertBefore(IXMLDOMNode* newChild, const _variant_t& refChild) = 0;
    virtual IXMLDOMNodePtr replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild) = 0;
    // The removed node stays valid, outside any tree, for as long as it is referenced.
    virtual IXMLDOMNodePtr removeChild(IXMLDOMNode* child) = 0;
    virtual IXMLDOMNodePtr appendChild(IXMLDOMNode* newChild) = 0;
    virtual VARIANT_BOOL hasChildNodes() = 0;
    // Empty for a document.
    virtual IXMLDOMDocumentPtr GetownerDocument() = 0;
    virtual IXMLDOMNodePtr cloneNode(VARIANT_BOOL deep) = 0;
    virtual _bstr_t GetnodeTypeString() = 0;
    // The text content of the node and its descendants, exactly as stored.
    virtual _bstr_t Gettext() = 0;
    // Replaces the node's children (or an attribute's value) by this text.
    virtual void Puttext(const _bstr_t& text) = 0;
    virtual VARIANT_BOOL Getspecified() = 0;
    // The value in the type named by the node's data type (see GetdataType).
    virtual _variant_t GetnodeTypedValue() = 0;
    virtual void PutnodeTypedValue(const _variant_t& value) = 0;
    // The element's "dt:dt" attribute of the namespace urn:schemas-microsoft-com:datatypes as
    // VT_BSTR, VT_NULL when it has none.
    virtual _variant_t GetdataType() = 0;
    virtual void PutdataType(const _bstr_t& dataTypeName) = 0;
    // The node serialised as XML text.
    virtual _bstr_t Getxml() = 0;
    // The transformation of this node by the stylesheet (a stylesheet document or its element),
    // serialised as the stylesheet's xsl:output asks: "xml" (the default unless the result is
    // HTML) after the declaration <?xml version="1.0" encoding="UTF-16"?> as MSXML writes it,
    // unless omit-xml-declaration="yes"; "html"; or "text". The stylesheet reaches nothing
    // outside itself: trying to write files or use the network raises E_ACCESSDENIED.
    virtual _bstr_t transformNode(IXMLDOMNode* stylesheet) = 0;
    // XPath 1.0 with the owner document's SelectionNamespaces; a snapshot in document order.
    virtual IXMLDOMNodeListPtr selectNodes(const _bstr_t& queryString) = 0;
    // The first match in document order, an empty pointer when nothing matches.
    virtual IXMLDOMNodePtr selectSingleNode(const _bstr_t& queryString) = 0;
    virtual _bstr_t GetnamespaceURI() = 0;
    virtual _bstr_t Getprefix() = 0;
    virtual _bstr_t GetbaseName() = 0;

    // Convenience: insert before a node given as a pointer (null appends).
    IXMLDOMNodePtr insertBefore(IXMLDOMNode* newChild, IXMLDOMNode* refChild) {
        return insertBefore(newChild,
                            refChild ? _variant_t(static_cast<IUnknown*>(refChild)) : _variant_t());
    }
};
LXCOM_DEFINE_IID(IXMLDOMNode, "{2933BF80-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMNodeList : IUnknown {
    // An empty pointer when index is out of range.
    virtual IXMLDOMNodePtr Getitem(long index) = 0;
    virtual long Getlength() = 0;
    // The node at the list's cursor, advancing it; an empty pointer at the end.
    virtual IXMLDOMNodePtr nextNode() = 0;
    virtual void reset() = 0;
};
LXCOM_DEFINE_IID(IXMLDOMNodeList, "{2933BF82-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMNamedNodeMap : IUnknown {
    // Empty pointers when there is no such attribute.
    virtual IXMLDOMNodePtr getNamedItem(const _bstr_t& name) = 0;
    virtual IXMLDOMNodePtr setNamedItem(IXMLDOMNode* newItem) = 0;
    virtual IXMLDOMNodePtr removeNamedItem(const _bstr_t& name) = 0;
    virtual IXMLDOMNodePtr Getitem(long index) = 0;
    virtual long Getlength() = 0;
    virtual IXMLDOMNodePtr getQualifiedItem(const _bstr_t& baseName,
                                            const _bstr_t& namespaceURI) = 0;
    virtual IXMLDOMNodePtr removeQualifiedItem(const _bstr_t& baseName,
                                               const _bstr_t& namespaceURI) = 0;
    virtual IXMLDOMNodePtr nextNode() = 0;
    virtual void reset() = 0;
};
LXCOM_DEFINE_IID(IXMLDOMNamedNodeMap, "{2933BF83-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMParseError : IUnknown {
    // 0 after a successful load.
    virtual long GeterrorCode() = 0;
    virtual _bstr_t Geturl() = 0;
    virtual _bstr_t Getreason() = 0;
    // The source line on which the error was found.
    virtual _bstr_t GetsrcText() = 0;
    virtual long Getline() = 0;
    virtual long Getlinepos() = 0;
    virtual long Getfilepos() = 0;
};
LXCOM_DEFINE_IID(IXMLDOMParseError, "{3EFAA426-272F-11D2-836F-0000F87A7782}")

struct IXMLDOMDocument : IXMLDOMNode {
    // Empty when the document has no element.
    virtual IXMLDOMElementPtr GetdocumentElement() = 0;
    virtual void PutRefdocumentElement(IXMLDOMElement* element) = 0;
    // A node of this document outside its tree; a prefix is bound when the node is inserted.
    virtual IXMLDOMElementPtr createElement(const _bstr_t& tagName) = 0;
    virtual IXMLDOMTextPtr createTextNode(const _bstr_t& data) = 0;
    virtual IXMLDOMCommentPtr createComment(const _bstr_t& data) = 0;
    virtual IXMLDOMCDATASectionPtr createCDATASection(const _bstr_t& data) = 0;
    virtual IXMLDOMProcessingInstructionPtr createProcessingInstruction(const _bstr_t& target,
                                                                        const _bstr_t& data) = 0;
    virtual IXMLDOMAttributePtr createAttribute(const _bstr_t& name) = 0;
    // type: a DOMNodeType number or its name ("element", "attribute", "text", ...).
    virtual IXMLDOMNodePtr createNode(const _variant_t& type, const _bstr_t& name,
                                      const _bstr_t& namespaceURI) = 0;
    virtual IXMLDOMNodeListPtr getElementsByTagName(const _bstr_t& tagName) = 0;
    // VARIANT_FALSE, with GetparseError telling why, when the text is not well-formed; the
    // document is then empty. Never raises for bad XML.
    virtual VARIANT_BOOL loadXML(const _bstr_t& xmlText) = 0;
    virtual IXMLDOMParseErrorPtr GetparseError() = 0;
    // Loading from text is synchronous whatever this says; it is kept for callers that set it.
    virtual VARIANT_BOOL Getasync() = 0;
    virtual void Putasync(VARIANT_BOOL isAsync) = 0;
    // False (the default): text nodes of white space only between elements are dropped on load.
    virtual VARIANT_BOOL GetpreserveWhiteSpace() = 0;
    virtual void PutpreserveWhiteSpace(VARIANT_BOOL preserve) = 0;
};
LXCOM_DEFINE_IID(IXMLDOMDocument, "{2933BF81-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMDocument2 : IXMLDOMDocument {
    // "SelectionNamespaces": declarations such as
    // "xmlns:xsl='http://www.w3.org/1999/XSL/Transform'" that bind the prefixes of XPath
    // queries; "SelectionLanguage": "XPath" only; "ProhibitDTD": true (the default) makes a
    // text with a document type declaration fail to load, false lets the next loads read an
    // internal subset (see msxml.h). Other names raise E_INVALIDARG.
    virtual void setProperty(const _bstr_t& name, const _variant_t& value) = 0;
    virtual _variant_t getProperty(const _bstr_t& name) = 0;
};
LXCOM_DEFINE_IID(IXMLDOMDocument2, "{2933BF95-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMElement : IXMLDOMNode {
    virtual _bstr_t GettagName() = 0;
    // VT_BSTR, or VT_NULL when the element has no such attribute.
    virtual _variant_t getAttribute(const _bstr_t& name) = 0;
    // "xmlns" and "xmlns:prefix" declare namespaces; a prefix must be declared in scope.
    virtual void setAttribute(const _bstr_t& name, const _variant_t& value) = 0;
    // Nothing happens when the element has no such attribute.
    virtual void removeAttribute(const _bstr_t& name) = 0;
    virtual IXMLDOMAttributePtr getAttributeNode(const _bstr_t& name) = 0;
    // Answers the attribute it replaced, or an empty pointer.
    virtual IXMLDOMAttributePtr setAttributeNode(IXMLDOMAttribute* attribute) = 0;
    virtual IXMLDOMAttributePtr removeAttributeNode(IXMLDOMAttribute* attribute) = 0;
    // Descendant elements with this qualified name ("*" for all), in document order.
    virtual IXMLDOMNodeListPtr getElementsByTagName(const _bstr_t& tagName) = 0;
    // Merges adjacent text nodes of the subtree.
    virtual void normalize() = 0;
};
LXCOM_DEFINE_IID(IXMLDOMElement, "{2933BF86-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMAttribute : IXMLDOMNode {
    virtual _bstr_t Getname() = 0;
    virtual _variant_t Getvalue() = 0;
    virtual void Putvalue(const _variant_t& value) = 0;
};
LXCOM_DEFINE_IID(IXMLDOMAttribute, "{2933BF85-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMCharacterData : IXMLDOMNode {
    virtual _bstr_t Getdata() = 0;
    virtual void Putdata(const _bstr_t& data) = 0;
    // In UTF-16 code units.
    virtual long Getlength() = 0;
    virtual void appendData(const _bstr_t& data) = 0;
};
LXCOM_DEFINE_IID(IXMLDOMCharacterData, "{2933BF84-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMText : IXMLDOMCharacterData {};
LXCOM_DEFINE_IID(IXMLDOMText, "{2933BF87-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMCDATASection : IXMLDOMText {};
LXCOM_DEFINE_IID(IXMLDOMCDATASection, "{2933BF8A-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMComment : IXMLDOMCharacterData {};
LXCOM_DEFINE_IID(IXMLDOMComment, "{2933BF88-7B36-11D2-B20E-00C04F983E60}")

struct IXMLDOMProcessingInstruction : IXMLDOMNode {
    virtual _bstr_t Gettarget() = 0;
    virtual _bstr_t Getdata() = 0;
    virtual void Putdata(const _bstr_t& data) = 0;
};
LXCOM_DEFINE_IID(IXMLDOMProcessingInstruction, "{2933BF89-7B36-11D2-B20E-00C04F983E60}")

// A stylesheet compiled once, as the XSLTemplate40 class keeps one: setting the stylesheet
// compiles it, so a stylesheet that does not compile raises there, with the library's reason
// (E_FAIL, or E_ACCESSDENIED for what the sandbox refuses), before anything is transformed. The
// compiled form is the one that transformNode with the same stylesheet node uses.
struct IXSLTemplate : IUnknown {
    virtual void PutRefstylesheet(IXMLDOMNode* stylesheet) = 0;
    virtual IXMLDOMNodePtr Getstylesheet() = 0;
};
LXCOM_DEFINE_IID(IXSLTemplate, "{2933BF93-7B36-11D2-B20E-00C04F983E60}")

}  // namespace MSXML2
