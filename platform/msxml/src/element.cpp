// Element methods: attributes by name and as nodes, descendants by name, normalisation.
#include <cstring>

#include "edit.h"
#include "errors.h"
#include "messages.h"
#include "namespaces.h"
#include "node_list.h"
#include "objects.h"
#include "text.h"

namespace MSXML2::detail {
namespace {

// Compares the prefix as written, not the namespace. Declarations are not found here: libxml2
// keeps them in nsDef, apart from the properties, which is why callers test for "xmlns" names
// first.
xmlAttrPtr find_attribute(xmlNodePtr element, const std::string& qualifiedName) {
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (qualified_name(reinterpret_cast<xmlNodePtr>(attr)) == qualifiedName) {
            return attr;
        }
    }
    return nullptr;
}

// "xmlns" gives "" (the default namespace), "xmlns:p" gives "p"; nullptr for other names.
const char* declared_prefix(const std::string& name) {
    if (name == "xmlns") {
        return "";
    }
    if (name.rfind("xmlns:", 0) == 0) {
        // The result points into name's own buffer and is valid only while that string lives
        // unchanged; 6 is the length of "xmlns:".
        return name.c_str() + 6;
    }
    return nullptr;
}

// Looks only at declarations made on this element, not at those inherited from ancestors. The
// default one has a null prefix in libxml2 and is asked for with "".
xmlNsPtr find_declaration(xmlNodePtr element, const char* prefix) {
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
        const std::string_view declared = chars(ns->prefix);
        if (declared == prefix) {
            return ns;
        }
    }
    return nullptr;
}

void check_name(const std::string& name) {
    if (name.empty() || xmlValidateQName(xml_chars(name), 0) != 0) {
        raise(E_FAIL, "'" + excerpt(name) + "' is not a valid name.");
    }
}

}  // namespace

_bstr_t ElementObject::GettagName() {
    return node_name();
}

// A missing attribute gives VT_NULL, which a caller can tell from an attribute with an empty
// value. "xmlns" and "xmlns:p" are answered from the element's own declarations.
_variant_t ElementObject::getAttribute(const _bstr_t& nameText) {
    const std::string name = to_utf8(nameText);
    if (const char* prefix = declared_prefix(name)) {
        if (xmlNsPtr ns = find_declaration(node(), prefix)) {
            return _variant_t(to_bstr(ns->href));
        }
    } else if (xmlAttrPtr attr = find_attribute(node(), name)) {
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
        _variant_t result(to_bstr(value));
        xmlFree(value);
        return result;
    }
    _variant_t none;
    none.vt = VT_NULL;
    return none;
}

void ElementObject::setAttribute(const _bstr_t& nameText, const _variant_t& value) {
    const std::string name = to_utf8(nameText);
    check_name(name);
    const std::string text = variant_to_utf8(value);
    if (const char* prefix = declared_prefix(name)) {
        const xmlChar* declaredPrefix =
            *prefix ? reinterpret_cast<const xmlChar*>(prefix) : nullptr;
        if (xmlNsPtr ns = find_declaration(node(), prefix)) {
            // Nodes refer to the declaration itself, so a new URI would silently move them all to
            // another namespace. Setting the same URI again is accepted and changes nothing.
            if (!xmlStrEqual(ns->href, xml_chars(text))) {
                raise(E_FAIL, "The namespace declaration '" + name + "' cannot be changed.");
            }
            return;
        }
        if (!xmlNewNs(node(), xml_chars(text), declaredPrefix)) {
            raise(E_FAIL, "The namespace declaration '" + name + "' is not valid.");
        }
        tree()->touch();
        return;
    }
    // An existing attribute keeps its node and only gets new text, so objects already presenting
    // it see the new value.
    if (xmlAttrPtr attr = find_attribute(node(), name)) {
        set_attribute_value(attr, text);
        tree()->touch();
        return;
    }
    xmlNsPtr ns = nullptr;
    std::string local = name;
    if (const auto colon = name.find(':'); colon != std::string::npos) {
        const std::string prefix = name.substr(0, colon);
        local = name.substr(colon + 1);
        // For "p:a" the prefix "p" is looked up on this element and then on its ancestors. An
        // undeclared prefix raises before the attribute is made; "dt" alone is declared here on
        // demand.
        ns = xmlSearchNs(doc(), node(), xml_chars(prefix));
        if (!ns && prefix == "dt") {
            // The data-type prefix, as typed values use it.
            ns = xmlNewNs(node(), reinterpret_cast<const xmlChar*>(kDataTypesNamespace),
                          xml_chars(prefix));
        }
        if (!ns) {
            raise(E_FAIL, "The namespace prefix '" + prefix + "' is not declared.");
        }
    }
    if (!xmlNewNsProp(node(), ns, xml_chars(local), xml_chars(text))) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
    tree()->touch();
}

void ElementObject::removeAttribute(const _bstr_t& nameText) {
    // Namespace declarations stay: nodes of the subtree may refer to them.
    if (xmlAttrPtr attr = find_attribute(node(), to_utf8(nameText))) {
        // An attribute that some object still presents lives on outside the element; otherwise it
        // is freed. A name that is not found is no error.
        detach(doc(), reinterpret_cast<xmlNodePtr>(attr));
        tree()->touch();
    }
}

IXMLDOMAttributePtr ElementObject::getAttributeNode(const _bstr_t& nameText) {
    return IXMLDOMAttributePtr(
        wrap(reinterpret_cast<xmlNodePtr>(find_attribute(node(), to_utf8(nameText)))));
}

IXMLDOMAttributePtr ElementObject::setAttributeNode(IXMLDOMAttribute* attribute) {
    NodeBase& added = require_node(attribute, "attribute");
    xmlNodePtr attr = added.node();
    if (attr->type != XML_ATTRIBUTE_NODE) {
        raise(E_INVALIDARG, "The node is not an attribute.");
    }
    // The attribute is already in place: nothing is replaced, and the empty result says so.
    if (attr->parent == node()) {
        return {};
    }
    if (attr->parent) {
        raise(E_FAIL, "The attribute belongs to another element.");
    }
    // adopt moves the attribute's object to this tree, so the tree it came from is held here until
    // the method is done.
    TreeRef source(added.tree());
    if (source.get() != tree()) {
        adopt(*source.get(), *tree(), attr);
    }
    IXMLDOMAttributePtr replaced;
    // Runs while the new attribute is still unlinked, so only a different attribute with the same
    // qualified name can be found. The old one is wrapped before it is unlinked because it is
    // returned; having an object, it is made self-contained and never freed.
    if (xmlAttrPtr old = find_attribute(node(), qualified_name(attr))) {
        replaced = IXMLDOMAttributePtr(wrap(reinterpret_cast<xmlNodePtr>(old)));
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(old));
        make_self_contained(doc(), reinterpret_cast<xmlNodePtr>(old));
    }
    link_attribute(node(), reinterpret_cast<xmlAttrPtr>(attr));
    // Comes after linking, because the prefix is bound to a declaration in scope at the element,
    // and an attribute without a parent has no scope.
    bind_namespaces(doc(), attr);
    tree()->touch();
    return replaced;
}

IXMLDOMAttributePtr ElementObject::removeAttributeNode(IXMLDOMAttribute* attribute) {
    NodeBase& removed = require_node(attribute, "attribute");
    if (removed.node()->type != XML_ATTRIBUTE_NODE || removed.node()->parent != node()) {
        raise(E_INVALIDARG, "The attribute does not belong to this element.");
    }
    // Keeps the attribute's object referenced for the return value. As an object is known to
    // present the node, it is made self-contained directly, without detach's choice to free it.
    IXMLDOMAttributePtr keep(attribute);
    xmlUnlinkNode(removed.node());
    make_self_contained(doc(), removed.node());
    tree()->touch();
    return keep;
}

IXMLDOMNodeListPtr ElementObject::getElementsByTagName(const _bstr_t& tagName) {
    const std::string name = to_utf8(tagName);
    std::vector<IXMLDOMNodePtr> found;
    for_each_in_subtree(node(), [&](xmlNodePtr each) {
        // The walk starts at this element itself, which is not among its own descendants and is
        // left out.
        if (each != node() && each->type == XML_ELEMENT_NODE &&
            (name == "*" || qualified_name(each) == name)) {
            found.push_back(wrap(each));
        }
    });
    return make_snapshot_list(std::move(found));
}

void ElementObject::normalize() {
    bool changed = false;
    // The elements are gathered before anything changes, so the walk never steps on a text node
    // that was just freed. Only text nodes are detached below, so the gathered pointers stay
    // valid.
    std::vector<xmlNodePtr> elements;
    for_each_in_subtree(node(), [&](xmlNodePtr each) {
        if (each->type == XML_ELEMENT_NODE) {
            elements.push_back(each);
        }
    });
    for (xmlNodePtr element : elements) {
        for (xmlNodePtr child = element->children; child;) {
            xmlNodePtr next = child->next;
            if (child->type != XML_TEXT_NODE) {
                child = next;
                continue;
            }
            if (!child->content || !*child->content) {
                detach(doc(), child);
                changed = true;
            } else if (next && next->type == XML_TEXT_NODE) {
                // The first node of a run takes the text of those after it: "a", "", "b" become
                // "a", then "ab", in one node. An object presenting a merged node keeps that node,
                // now outside the tree. A CDATA section has another type and ends the run.
                xmlNodeAddContent(child, next->content);
                detach(doc(), next);
                changed = true;
                continue;  // the same node may take the following text too
            }
            child = next;
        }
    }
    // Nothing is reported to the tree when the text was already normal.
    if (changed) {
        tree()->touch();
    }
}

}  // namespace MSXML2::detail
