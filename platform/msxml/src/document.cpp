/*
 * Implements the document on top of a libxml2 tree. A load never edits the current tree: it parses
 * into a new one, and switch_to moves the document over, keeping the document's pointer to its
 * tree and the tree's owner pointer in step. The create methods make nodes that belong to the
 * current xmlDoc but have no parent; they show up in the tree only once a caller inserts them. The
 * selection namespaces are held both here and in the tree, so whatever changes one has to change
 * the other.
 */
#include "document.h"
#include "messages.h"

#include <cstring>

#include "edit.h"
#include "errors.h"
#include "namespaces.h"
#include "node_list.h"
#include "parser.h"
#include "text.h"
#include "xpath.h"

namespace MSXML2::detail {
namespace {

xmlDocPtr new_empty_doc() {
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    return doc;
}

// xmlValidateQName returns 0 for a valid name, and its second argument 0 permits no blanks around
// it. "item" and "p:item" pass; "1a", "a:b:c" and an empty name raise E_FAIL.
void check_name(const std::string& name) {
    if (name.empty() || xmlValidateQName(xml_chars(name), 0) != 0) {
        raise(E_FAIL, "'" + excerpt(name) + "' is not a valid name.");
    }
}

template <class Itf>
lxcom::ComPtr<Itf> as(const IXMLDOMNodePtr& node) {
    return lxcom::ComPtr<Itf>(node);
}

// The node type that createNode's first argument names: a DOMNodeType number, or its name.
DOMNodeType node_type_of(const _variant_t& type) {
    if (type.vt == VT_BSTR) {
        static constexpr std::pair<std::u16string_view, DOMNodeType> kNames[] = {
            {u"element", NODE_ELEMENT},
            {u"attribute", NODE_ATTRIBUTE},
            {u"text", NODE_TEXT},
            {u"cdatasection", NODE_CDATA_SECTION},
            {u"processinginstruction", NODE_PROCESSING_INSTRUCTION},
            {u"comment", NODE_COMMENT},
        };
        // SysStringLen gives 0 for a null BSTR, so a null string becomes an empty name and ends as
        // NODE_INVALID. The comparison is case-sensitive: "Element" is not found either.
        const std::u16string_view name(type.bstrVal ? type.bstrVal : u"",
                                       SysStringLen(type.bstrVal));
        for (const auto& [text, value] : kNames) {
            if (text == name) {
                return value;
            }
        }
        return NODE_INVALID;
    }
    _variant_t number;
    // The number is not checked against the enumeration here; createNode's default branch turns
    // away values it cannot make, such as NODE_DOCUMENT.
    number.ChangeType(VT_I4, &type);
    return static_cast<DOMNodeType>(number.lVal);
}

}  // namespace

DocumentObject::DocumentObject() : NodeImpl(nullptr, nullptr) {
    switch_to(Tree::create(new_empty_doc()));
}

DocumentObject::DocumentObject(Tree* tree) : NodeImpl(nullptr, nullptr) {
    // Has to come before switch_to, which writes this member into the tree: in the other order the
    // tree's own selection namespaces would be overwritten with an empty pointer.
    m_selectionNamespaces = tree->selection_namespaces;
    switch_to(tree);
}

DocumentObject::~DocumentObject() {
    // A tree that lives on must not point to a destroyed document. The owner is compared first
    // because the tree may have been given another document since.
    if (tree() && tree()->owner == this) {
        tree()->owner = nullptr;
    }
}

void DocumentObject::switch_to(Tree* next) noexcept {
    // Releases the old tree's owner pointer before present, after which tree() already means the
    // next one. On the first call, from a constructor, there is no old tree and tree() is null.
    if (tree() && tree()->owner == this) {
        tree()->owner = nullptr;
    }
    present(reinterpret_cast<xmlNodePtr>(next->doc()), next);
    next->owner = this;
    next->selection_namespaces = m_selectionNamespaces;
}

IXMLDOMElementPtr DocumentObject::GetdocumentElement() {
    return as<IXMLDOMElement>(wrap(xmlDocGetRootElement(doc())));
}

void DocumentObject::PutRefdocumentElement(IXMLDOMElement* element) {
    xmlNodePtr root = xmlDocGetRootElement(doc());
    if (root) {
        // replace_child takes the node to be replaced as an interface, so the root gets an object
        // first; the pointer also keeps that object alive during the replacement.
        IXMLDOMNodePtr old = wrap(root);
        replace_child(element, old);
    } else {
        append_child(element);
    }
}

IXMLDOMElementPtr DocumentObject::createElement(const _bstr_t& tagName) {
    return as<IXMLDOMElement>(make_element(tagName, _bstr_t()));
}

IXMLDOMTextPtr DocumentObject::createTextNode(const _bstr_t& data) {
    // The text is stored literally, not parsed: "a&amp;b" stays seven characters and does not
    // become "a&b".
    const std::string text = to_utf8(data);
    return as<IXMLDOMText>(
        wrap(xmlNewDocTextLen(doc(), xml_chars(text), static_cast<int>(text.size()))));
}

IXMLDOMCommentPtr DocumentObject::createComment(const _bstr_t& data) {
    return as<IXMLDOMComment>(wrap(xmlNewDocComment(doc(), xml_chars(to_utf8(data)))));
}

IXMLDOMCDATASectionPtr DocumentObject::createCDATASection(const _bstr_t& data) {
    const std::string text = to_utf8(data);
    return as<IXMLDOMCDATASection>(
        wrap(xmlNewCDataBlock(doc(), xml_chars(text), static_cast<int>(text.size()))));
}

IXMLDOMProcessingInstructionPtr DocumentObject::createProcessingInstruction(const _bstr_t& target,
                                                                            const _bstr_t& data) {
    const std::string name = to_utf8(target);
    // A target is checked as an NCName, without a colon, so "a:b" is refused here although
    // check_name would accept it.
    if (name.empty() || xmlValidateNCName(xml_chars(name), 0) != 0) {
        raise(E_FAIL, "'" + excerpt(name) + "' is not a valid processing-instruction target.");
    }
    return as<IXMLDOMProcessingInstruction>(
        wrap(xmlNewDocPI(doc(), xml_chars(name), xml_chars(to_utf8(data)))));
}

IXMLDOMAttributePtr DocumentObject::createAttribute(const _bstr_t& name) {
    return as<IXMLDOMAttribute>(make_attribute(name, _bstr_t()));
}

IXMLDOMNodePtr DocumentObject::createNode(const _variant_t& type, const _bstr_t& name,
                                          const _bstr_t& namespaceURI) {
    // Only elements and attributes use both name and namespaceURI. A processing instruction takes
    // the name as its target, and text, CDATA and comment nodes ignore both and start empty.
    switch (node_type_of(type)) {
        case NODE_ELEMENT:
            return make_element(name, namespaceURI);
        case NODE_ATTRIBUTE:
            return make_attribute(name, namespaceURI);
        case NODE_TEXT:
            return IXMLDOMNodePtr(createTextNode(_bstr_t()));
        case NODE_CDATA_SECTION:
            return IXMLDOMNodePtr(createCDATASection(_bstr_t()));
        case NODE_COMMENT:
            return IXMLDOMNodePtr(createComment(_bstr_t()));
        case NODE_PROCESSING_INSTRUCTION:
            return IXMLDOMNodePtr(createProcessingInstruction(name, _bstr_t()));
        default:
            raise(E_INVALIDARG, "createNode does not make nodes of this type.");
    }
}

// An element outside the tree. With a namespace it refers to a stored declaration, bound when
// it is inserted; a prefixed name without one waits for its prefix to be in scope there.
IXMLDOMNodePtr DocumentObject::make_element(const _bstr_t& qualifiedName,
                                            const _bstr_t& namespaceURI) {
    const std::string name = to_utf8(qualifiedName);
    check_name(name);
    const std::string uri = to_utf8(namespaceURI);
    xmlNsPtr ns = nullptr;
    std::string local = name;
    // "p:item" with a namespace is split into prefix "p" and local name "item", and "item" with
    // one gets a null prefix, the default namespace. Without a namespace "p:item" stays whole as
    // the node's name, which keeps the prefix for binding on insertion.
    if (!uri.empty()) {
        const auto colon = name.find(':');
        std::string prefix;
        if (colon != std::string::npos) {
            prefix = name.substr(0, colon);
            local = name.substr(colon + 1);
        }
        ns = stored_namespace(doc(), prefix.empty() ? nullptr : xml_chars(prefix), xml_chars(uri));
    }
    xmlNodePtr element = xmlNewDocNode(doc(), ns, xml_chars(local), nullptr);
    if (!element) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    return wrap(element);
}

IXMLDOMNodePtr DocumentObject::make_attribute(const _bstr_t& qualifiedName,
                                              const _bstr_t& namespaceURI) {
    const std::string name = to_utf8(qualifiedName);
    check_name(name);
    const std::string uri = to_utf8(namespaceURI);
    std::string local = name;
    xmlNsPtr ns = nullptr;
    if (!uri.empty()) {
        const auto colon = name.find(':');
        // A default namespace does not apply to attributes, so a name without a prefix could not
        // express the namespace asked for.
        if (colon == std::string::npos) {
            raise(E_FAIL, "An attribute in a namespace needs a prefix.");
        }
        local = name.substr(colon + 1);
        ns = stored_namespace(doc(), xml_chars(name.substr(0, colon)), xml_chars(uri));
    }
    xmlAttrPtr attr = xmlNewDocProp(doc(), xml_chars(local), nullptr);
    if (!attr) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    // xmlNewDocProp has no namespace parameter, so the declaration is set by hand. It stays null
    // when no namespace was given, and the colon then remains in the name.
    attr->ns = ns;
    return wrap(reinterpret_cast<xmlNodePtr>(attr));
}

IXMLDOMNodeListPtr DocumentObject::getElementsByTagName(const _bstr_t& tagName) {
    const std::string name = to_utf8(tagName);
    std::vector<IXMLDOMNodePtr> found;
    // Collects matches in the order of the walk, the root element included. Names are compared as
    // written, prefix and all: "item" does not find "p:item", whatever the namespace. The list is
    // a snapshot, so nodes added later do not appear in it.
    for_each_in_subtree(node(), [&](xmlNodePtr each) {
        if (each->type == XML_ELEMENT_NODE && (name == "*" || qualified_name(each) == name)) {
            found.push_back(wrap(each));
        }
    });
    return make_snapshot_list(std::move(found));
}

VARIANT_BOOL DocumentObject::loadXML(const _bstr_t& xmlText) {
    // The properties are read at each load, so changing one affects later loads and not the tree
    // already held. Parsing finishes before this returns, whatever m_async says.
    ParseOptions how;
    how.preserveWhiteSpace = m_preserveWhiteSpace != VARIANT_FALSE;
    how.prohibitDtd = m_prohibitDtd != VARIANT_FALSE;
    xmlDocPtr parsed = parse_text(xmlText, how, m_parseError);
    // A failed load leaves the document empty, as a successful one replaces what it held.
    switch_to(Tree::create(parsed ? parsed : new_empty_doc()));
    return parsed ? VARIANT_TRUE : VARIANT_FALSE;
}

IXMLDOMParseErrorPtr DocumentObject::GetparseError() {
    return make_parse_error(m_parseError);
}

void DocumentObject::setProperty(const _bstr_t& name, const _variant_t& value) {
    const std::u16string_view property = view(name);
    if (property == u"SelectionNamespaces") {
        // If parsing the declarations raises, neither assignment is reached and both the document
        // and its tree keep the previous namespaces.
        m_selectionNamespaces = parse_selection_namespaces(_bstr_t(variant_to_utf8(value).c_str()));
        tree()->selection_namespaces = m_selectionNamespaces;
        return;
    }
    if (property == u"SelectionLanguage") {
        // Nothing is stored, since "XPath" is the only value accepted and getProperty returns it
        // as a constant.
        if (variant_to_utf8(value) != "XPath") {
            raise(E_FAIL, "Only XPath is supported as the selection language.");
        }
        return;
    }
    if (property == u"ProhibitDTD") {
        _variant_t flag;
        // A value that does not convert to a boolean is reported as an invalid argument to this
        // property rather than with the conversion's own error.
        try {
            flag.ChangeType(VT_BOOL, &value);
        } catch (const _com_error&) {
            raise(E_INVALIDARG, "The property 'ProhibitDTD' takes true or false.");
        }
        m_prohibitDtd = flag.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    }
    raise(E_INVALIDARG, "The property '" + to_utf8(name) + "' is not supported.");
}

_variant_t DocumentObject::getProperty(const _bstr_t& name) {
    const std::u16string_view property = view(name);
    if (property == u"SelectionNamespaces") {
        return _variant_t(m_selectionNamespaces ? m_selectionNamespaces->text : _bstr_t(u""));
    }
    if (property == u"SelectionLanguage") {
        return _variant_t(u"XPath");
    }
    if (property == u"ProhibitDTD") {
        return _variant_t(m_prohibitDtd != VARIANT_FALSE);
    }
    raise(E_INVALIDARG, "The property '" + to_utf8(name) + "' is not supported.");
}

IXMLDOMNodePtr DocumentObject::clone(bool deep) {
    // Without the recursive flag xmlCopyDoc copies no children, so a shallow clone is a document
    // without a root element.
    xmlDocPtr copy = xmlCopyDoc(doc(), deep ? 1 : 0);
    if (!copy) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    // _private holds the object presenting a node, so the copy's nodes must start with none: a
    // pointer to one of the original's objects would mix up the two trees. An element's content is
    // cleared because libxslt may keep an element number there that means nothing in the copy.
    for_each_in_subtree(reinterpret_cast<xmlNodePtr>(copy), [](xmlNodePtr node) {
        node->_private = nullptr;
        if (node->type == XML_ELEMENT_NODE) {
            node->content = nullptr;
        }
    });
    auto* document = new DocumentObject(Tree::create(copy));
    IXMLDOMNodePtr result;
    // Takes over the reference the new object was created with, so no further AddRef is needed.
    result.Attach(document->as_node());
    document->m_async = m_async;
    document->m_preserveWhiteSpace = m_preserveWhiteSpace;
    document->m_prohibitDtd = m_prohibitDtd;
    // The constructor took the namespaces of the fresh tree, not those of this document, so both
    // places are set again. The parse error is not carried over.
    document->m_selectionNamespaces = m_selectionNamespaces;
    document->tree()->selection_namespaces = m_selectionNamespaces;
    return result;
}

}  // namespace MSXML2::detail
