// The document object: presents a tree, loads text into a new one, makes nodes, and keeps the
// document's properties.
#pragma once

#include <memory>
#include <string>

#include "node_impl.h"
#include "parse_error.h"

namespace MSXML2::detail {

struct NamespaceContext;

class DocumentObject final : public NodeImpl<IXMLDOMDocument2> {
public:
    // A document with an empty tree.
    DocumentObject();
    // A document object for an existing tree, which has none at present.
    explicit DocumentObject(Tree* tree);
    ~DocumentObject() override;

    IXMLDOMElementPtr GetdocumentElement() override;
    void PutRefdocumentElement(IXMLDOMElement* element) override;
    IXMLDOMElementPtr createElement(const _bstr_t& tagName) override;
    IXMLDOMTextPtr createTextNode(const _bstr_t& data) override;
    IXMLDOMCommentPtr createComment(const _bstr_t& data) override;
    IXMLDOMCDATASectionPtr createCDATASection(const _bstr_t& data) override;
    IXMLDOMProcessingInstructionPtr createProcessingInstruction(const _bstr_t& target,
                                                                const _bstr_t& data) override;
    IXMLDOMAttributePtr createAttribute(const _bstr_t& name) override;
    IXMLDOMNodePtr createNode(const _variant_t& type, const _bstr_t& name,
                              const _bstr_t& namespaceURI) override;
    IXMLDOMNodeListPtr getElementsByTagName(const _bstr_t& tagName) override;
    VARIANT_BOOL loadXML(const _bstr_t& xmlText) override;
    IXMLDOMParseErrorPtr GetparseError() override;
    VARIANT_BOOL Getasync() override { return m_async; }
    void Putasync(VARIANT_BOOL isAsync) override {
        m_async = isAsync ? VARIANT_TRUE : VARIANT_FALSE;
    }
    VARIANT_BOOL GetpreserveWhiteSpace() override { return m_preserveWhiteSpace; }
    void PutpreserveWhiteSpace(VARIANT_BOOL preserve) override {
        m_preserveWhiteSpace = preserve ? VARIANT_TRUE : VARIANT_FALSE;
    }
    void setProperty(const _bstr_t& name, const _variant_t& value) override;
    _variant_t getProperty(const _bstr_t& name) override;

    // A copy of this document with its properties (cloneNode of the document).
    IXMLDOMNodePtr clone(bool deep);

private:
    bool offers(REFIID iid) const noexcept override {
        return iid == lxcom::uuidof<IXMLDOMDocument>() || iid == lxcom::uuidof<IXMLDOMDocument2>();
    }
    // Presents tree from now on.
    void switch_to(Tree* tree) noexcept;
    IXMLDOMNodePtr make_element(const _bstr_t& qualifiedName, const _bstr_t& namespaceURI);
    IXMLDOMNodePtr make_attribute(const _bstr_t& qualifiedName, const _bstr_t& namespaceURI);

    VARIANT_BOOL m_async = VARIANT_TRUE;
    VARIANT_BOOL m_preserveWhiteSpace = VARIANT_FALSE;
    VARIANT_BOOL m_prohibitDtd = VARIANT_TRUE;
    std::shared_ptr<const NamespaceContext> m_selectionNamespaces;
    ParseErrorInfo m_parseError;
};

}  // namespace MSXML2::detail
