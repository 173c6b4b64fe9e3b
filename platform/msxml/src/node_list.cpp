/*
 * Builds the three collections handed out for nodes: a fixed list, the children of a node and the
 * attributes of an element. The fixed list holds references to its nodes, while the other two hold
 * one to their parent or element and walk libxml2's linked lists afresh at each call. An edit of
 * the tree therefore shows in those two at once, and an index may then mean another node. Each
 * object has its own cursor, which nextNode advances and reset puts back to the start. Attributes
 * are set and removed through the element's own methods, not by relinking libxml2 structures here.
 */
#include "node_list.h"

#include "com_object.h"
#include "namespaces.h"
#include "text.h"

namespace MSXML2::detail {
namespace {

// The vector is filled by the constructor and not changed afterwards, so an index keeps meaning
// the same node whatever happens to the tree.
class SnapshotList final : public ComObject<IXMLDOMNodeList> {
public:
    explicit SnapshotList(std::vector<IXMLDOMNodePtr> nodes) : m_nodes(std::move(nodes)) {}

    IXMLDOMNodePtr Getitem(long index) override {
        // An index out of range gives a null pointer, not an error: with three nodes, 0 to 2 are
        // found, and -1 and 3 are not.
        if (index < 0 || static_cast<std::size_t>(index) >= m_nodes.size()) {
            return {};
        }
        return m_nodes[static_cast<std::size_t>(index)];
    }
    long Getlength() override { return static_cast<long>(m_nodes.size()); }
    IXMLDOMNodePtr nextNode() override {
        // The cursor stops at the size of the list, so further calls keep returning null until
        // reset.
        if (m_cursor >= m_nodes.size()) {
            return {};
        }
        return m_nodes[m_cursor++];
    }
    void reset() override { m_cursor = 0; }

private:
    std::vector<IXMLDOMNodePtr> m_nodes;
    std::size_t m_cursor = 0;
};

class ChildList final : public ComObject<IXMLDOMNodeList> {
public:
    // m_parent is a plain reference into the object that m_keep holds, so it stays valid for as
    // long as the list lives.
    explicit ChildList(NodeBase& parent) : m_keep(parent.as_node()), m_parent(parent) {}

    IXMLDOMNodePtr Getitem(long index) override {
        if (index < 0) {
            return {};
        }
        xmlNodePtr child = first();
        // Each call walks from the first child, so a loop by index over n children takes on the
        // order of n * n steps. Index 2 moves twice, to the third child; with two children the
        // walk ends at null.
        for (long i = 0; child && i < index; ++i) {
            child = child->next;
        }
        return m_parent.wrap(child);
    }
    long Getlength() override {
        long count = 0;
        for (xmlNodePtr child = first(); child; child = child->next) {
            ++count;
        }
        return count;
    }
    // The cursor is an index, not a node. With children a, b and c, removing a after it was
    // returned makes the next call give c, which is then at index 1.
    IXMLDOMNodePtr nextNode() override { return Getitem(m_cursor++); }
    void reset() override { m_cursor = 0; }

private:
    xmlNodePtr first() const {
        // A parent of a kind whose children are hidden looks like an empty list, even where
        // libxml2 links nodes below it.
        return shows_children(m_parent.node()) ? m_parent.node()->children : nullptr;
    }

    IXMLDOMNodePtr m_keep;
    NodeBase& m_parent;
    long m_cursor = 0;
};

class AttributeMap final : public ComObject<IXMLDOMNamedNodeMap> {
public:
    // m_element is obtained from m_keep, and members are initialised in the order of their
    // declaration, so m_keep must stay declared before it.
    explicit AttributeMap(NodeBase& element)
        : m_keep(element.as_node()), m_element(m_keep), m_base(element) {}

    IXMLDOMNodePtr getNamedItem(const _bstr_t& name) override {
        return m_base.wrap(find(to_utf8(name)));
    }
    IXMLDOMNodePtr setNamedItem(IXMLDOMNode* newItem) override {
        // The smart pointer is empty when newItem is not an attribute, and the call then fails
        // before the element is touched.
        IXMLDOMAttributePtr attribute(newItem);
        if (!attribute) {
            _com_issue_error(E_INVALIDARG);
        }
        m_element->setAttributeNode(attribute);
        // The result is the item passed in, not an attribute it may have replaced.
        return IXMLDOMNodePtr(newItem);
    }
    IXMLDOMNodePtr removeNamedItem(const _bstr_t& name) override {
        IXMLDOMAttributePtr attribute(m_base.wrap(find(to_utf8(name))));
        if (!attribute) {
            return {};
        }
        return IXMLDOMNodePtr(m_element->removeAttributeNode(attribute));
    }
    IXMLDOMNodePtr Getitem(long index) override {
        if (index < 0) {
            return {};
        }
        // Only element nodes have properties. NodeBase::attributes keeps this rule by making a map
        // for no other kind.
        xmlAttrPtr attr = m_base.node()->properties;
        for (long i = 0; attr && i < index; ++i) {
            attr = attr->next;
        }
        // xmlAttr starts with the same fields as xmlNode, type among them, so an attribute can
        // travel as a node pointer.
        return m_base.wrap(reinterpret_cast<xmlNodePtr>(attr));
    }
    long Getlength() override {
        long count = 0;
        for (xmlAttrPtr attr = m_base.node()->properties; attr; attr = attr->next) {
            ++count;
        }
        return count;
    }
    IXMLDOMNodePtr getQualifiedItem(const _bstr_t& baseName, const _bstr_t& namespaceURI) override {
        return m_base.wrap(find_qualified(baseName, namespaceURI));
    }
    IXMLDOMNodePtr removeQualifiedItem(const _bstr_t& baseName,
                                       const _bstr_t& namespaceURI) override {
        IXMLDOMAttributePtr attribute(m_base.wrap(find_qualified(baseName, namespaceURI)));
        if (!attribute) {
            return {};
        }
        return IXMLDOMNodePtr(m_element->removeAttributeNode(attribute));
    }
    IXMLDOMNodePtr nextNode() override { return Getitem(m_cursor++); }
    void reset() override { m_cursor = 0; }

private:
    xmlNodePtr find(const std::string& qualifiedName) const {
        for (xmlAttrPtr attr = m_base.node()->properties; attr; attr = attr->next) {
            xmlNodePtr node = reinterpret_cast<xmlNodePtr>(attr);
            if (qualified_name(node) == qualifiedName) {
                return node;
            }
        }
        return nullptr;
    }
    xmlNodePtr find_qualified(const _bstr_t& baseName, const _bstr_t& namespaceURI) const {
        const std::string name = to_utf8(baseName);
        const std::string uri = to_utf8(namespaceURI);
        for (xmlAttrPtr attr = m_base.node()->properties; attr; attr = attr->next) {
            // An attribute without a namespace counts as having an empty URI, so it matches a
            // request whose namespaceURI is empty.
            const std::string_view href = attr->ns ? chars(attr->ns->href) : std::string_view();
            if (chars(attr->name) == name && href == uri) {
                return reinterpret_cast<xmlNodePtr>(attr);
            }
        }
        return nullptr;
    }

    IXMLDOMNodePtr m_keep;
    IXMLDOMElementPtr m_element;
    NodeBase& m_base;
    long m_cursor = 0;
};

}  // namespace

// The navigation methods of NodeBase and ChildList all ask this function, so they agree on which
// nodes have children. Attributes are left out although libxml2 stores their value as text nodes
// below them.
bool shows_children(const xmlNodePtr node) noexcept {
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE ||
           node->type == XML_HTML_DOCUMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE;
}

IXMLDOMNodeListPtr make_snapshot_list(std::vector<IXMLDOMNodePtr> nodes) {
    return SnapshotList::attach(new SnapshotList(std::move(nodes)));
}

IXMLDOMNodeListPtr make_child_list(NodeBase& parent) {
    return ChildList::attach(new ChildList(parent));
}

IXMLDOMNamedNodeMapPtr make_attribute_map(NodeBase& element) {
    return AttributeMap::attach(new AttributeMap(element));
}

}  // namespace MSXML2::detail
