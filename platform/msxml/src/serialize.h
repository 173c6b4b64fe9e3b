// XML text of nodes and documents, the way the DOM's xml property writes it.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include <lxcom/com.h>

#include <string>
#include <string_view>

namespace MSXML2::detail {

// A libxml2 output buffer in memory, closed when it goes. Raises E_OUTOFMEMORY when none can
// be made.
class OutputBuffer {
public:
    OutputBuffer();
    ~OutputBuffer() { xmlOutputBufferClose(m_buffer); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    xmlOutputBufferPtr get() const { return m_buffer; }
    // Flushes the buffer and answers its UTF-8 content, valid while the buffer lives.
    std::string_view content();

private:
    xmlOutputBufferPtr m_buffer;
};

// The node as libxml2 writes it, in UTF-8 with characters unescaped beyond XML's own needs.
std::string dump_node(xmlDocPtr doc, xmlNodePtr node, bool indent = false);
// The document's top-level nodes one after the other, each as dump_node writes it, with a line
// break after the document type when indenting.
std::string dump_top_level(xmlDocPtr doc, bool indent);

// The XML text of any node: a document with its declaration (when it had one) and a line break
// after each top-level node; an element with the namespace declarations it needs from its
// ancestors; an attribute as name="value".
std::string xml_text(xmlDocPtr doc, xmlNodePtr node);

// xml_text as a BSTR; elements and other single nodes go from libxml2's output buffer straight
// into the BSTR, without a UTF-8 copy in between.
_bstr_t xml_bstr(xmlDocPtr doc, xmlNodePtr node);

}  // namespace MSXML2::detail
