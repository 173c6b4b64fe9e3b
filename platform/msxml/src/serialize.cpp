#include "serialize.h"

#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <vector>

#include "errors.h"
#include "namespaces.h"
#include "node_base.h"
#include "text.h"

namespace MSXML2::detail {
namespace {

// libxml2 writes non-ASCII characters of attribute values as character references unless the
// document names an encoding; the text is Unicode either way, so name one while writing.
class EncodingForWriting {
public:
    explicit EncodingForWriting(xmlDocPtr doc) : m_doc(doc), m_set(doc && !doc->encoding) {
        if (m_set) {
            m_doc->encoding = reinterpret_cast<const xmlChar*>("UTF-8");
        }
    }
    ~EncodingForWriting() {
        if (m_set) {
            m_doc->encoding = nullptr;
        }
    }
    EncodingForWriting(const EncodingForWriting&) = delete;
    EncodingForWriting& operator=(const EncodingForWriting&) = delete;

private:
    xmlDocPtr m_doc;
    bool m_set;
};

// Declares on top, while it is written, the namespaces that its subtree uses but that are
// declared above it (or stored in the document), so that the text stands on its own.
class BorrowedDeclarations {
public:
    BorrowedDeclarations(xmlNodePtr top) : m_top(top) {
        for_each_in_subtree(top, [&](xmlNodePtr node) {
            if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE) {
                return;
            }
            xmlNsPtr ns = node->ns;
            if (!ns || (ns->prefix && chars(ns->prefix) == "xml")) {
                return;
            }
            if (declared_inside(node, ns)) {
                return;
            }
            for (xmlNsPtr added = m_added; added; added = added->next) {
                if (xmlStrEqual(added->prefix, ns->prefix)) {
                    return;
                }
            }
            xmlNsPtr copy = xmlNewNs(nullptr, ns->href, ns->prefix);
            if (!copy) {
                return;
            }
            // In the order they are first used.
            if (m_last) {
                m_last->next = copy;
            } else {
                m_added = copy;
            }
            m_last = copy;
        });
        if (!m_added) {
            return;
        }
        m_last->next = m_top->nsDef;
        m_top->nsDef = m_added;
    }
    ~BorrowedDeclarations() {
        if (!m_added) {
            return;
        }
        m_top->nsDef = m_last->next;
        m_last->next = nullptr;
        xmlFreeNsList(m_added);
    }
    BorrowedDeclarations(const BorrowedDeclarations&) = delete;
    BorrowedDeclarations& operator=(const BorrowedDeclarations&) = delete;

private:
    bool declared_inside(xmlNodePtr node, xmlNsPtr ns) const {
        xmlNodePtr element = node->type == XML_ATTRIBUTE_NODE ? node->parent : node;
        for (; element; element = element->parent) {
            for (xmlNsPtr decl = element->nsDef; decl; decl = decl->next) {
                if (decl == ns) {
                    return true;
                }
            }
            if (element == m_top) {
                break;
            }
        }
        return false;
    }

    xmlNodePtr m_top;
    xmlNsPtr m_added = nullptr;
    xmlNsPtr m_last = nullptr;
};

// Works byte by byte. The bytes of a multi-byte UTF-8 character are all 0x80 or above, so none is
// mistaken for one of these characters.
void escape_attribute_value(std::string& out, std::string_view value) {
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // A parser turns bare line breaks and tabs in an attribute value into spaces; written
            // as references they survive being read again.
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                out += c;
                break;
        }
    }
}

std::string document_text(xmlDocPtr doc) {
    std::string text;
    // A standalone value of -1 means the text had no XML declaration. The encoding is left out:
    // the text is Unicode, whatever the source said.
    if (doc->standalone != -1) {
        text += "<?xml version=\"";
        text += doc->version ? reinterpret_cast<const char*>(doc->version) : "1.0";
        text += '"';
        if (doc->standalone == 1) {
            text += " standalone=\"yes\"";
        }
        if (doc->standalone == 0) {
            text += " standalone=\"no\"";
        }
        text += "?>\r\n";
    }
    for (xmlNodePtr child = doc->children; child; child = child->next) {
        text += dump_node(doc, child);
        text += "\r\n";
    }
    return text;
}

}  // namespace

OutputBuffer::OutputBuffer() : m_buffer(xmlAllocOutputBuffer(nullptr)) {
    if (!m_buffer) {
        raise(E_OUTOFMEMORY, "Out of memory.");
    }
}

std::string_view OutputBuffer::content() {
    xmlOutputBufferFlush(m_buffer);
    return std::string_view(reinterpret_cast<const char*>(xmlOutputBufferGetContent(m_buffer)),
                            xmlOutputBufferGetSize(m_buffer));
}

namespace {

// Writes the node into an output buffer and hands its UTF-8 content to read.
template <class Read>
auto with_dumped_node(xmlDocPtr doc, xmlNodePtr node, bool indent, Read read) {
    OutputBuffer buffer;
    {
        EncodingForWriting encoding(doc);
        xmlNodeDumpOutput(buffer.get(), doc, node, 0, indent ? 1 : 0, "UTF-8");
    }
    return read(buffer.content());
}

}  // namespace

std::string dump_node(xmlDocPtr doc, xmlNodePtr node, bool indent) {
    return with_dumped_node(doc, node, indent,
                            [](std::string_view text) { return std::string(text); });
}

std::string dump_top_level(xmlDocPtr doc, bool indent) {
    OutputBuffer buffer;
    {
        EncodingForWriting encoding(doc);
        // libxml2 looks for the document type among the top-level nodes for every node it is
        // given with its document; without one it is given none, or a long result (a text
        // stylesheet's many top-level text nodes) would take time with the square of its length.
        xmlDocPtr typed = xmlGetIntSubset(doc) ? doc : nullptr;
        for (xmlNodePtr child = doc->children; child; child = child->next) {
            xmlNodeDumpOutput(buffer.get(), typed, child, 0, indent ? 1 : 0, "UTF-8");
            if (indent && child->type == XML_DTD_NODE) {
                xmlOutputBufferWrite(buffer.get(), 1, "\n");
            }
        }
    }
    return std::string(buffer.content());
}

std::string xml_text(xmlDocPtr doc, xmlNodePtr node) {
    switch (node->type) {
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return document_text(reinterpret_cast<xmlDocPtr>(node));
        case XML_ATTRIBUTE_NODE: {
            std::string text = qualified_name(node);
            text += "=\"";
            xmlChar* value = xmlNodeGetContent(node);
            escape_attribute_value(text, chars(value));
            xmlFree(value);
            text += '"';
            return text;
        }
        case XML_ELEMENT_NODE: {
            // Must outlive the dump; it is destroyed only after the returned string has been made.
            BorrowedDeclarations declarations(node);
            return dump_node(doc, node);
        }
        default:
            return dump_node(doc, node);
    }
}

_bstr_t xml_bstr(xmlDocPtr doc, xmlNodePtr node) {
    const auto convert = [](std::string_view text) { return to_bstr(text); };
    switch (node->type) {
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
        case XML_ATTRIBUTE_NODE:
            // Documents and attributes are assembled from several pieces, so they are built as
            // UTF-8 first and converted once.
            return to_bstr(xml_text(doc, node));
        case XML_ELEMENT_NODE: {
            BorrowedDeclarations declarations(node);
            return with_dumped_node(doc, node, false, convert);
        }
        default:
            return with_dumped_node(doc, node, false, convert);
    }
}

_bstr_t NodeBase::xml() {
    return xml_bstr(doc(), m_node);
}

}  // namespace MSXML2::detail
