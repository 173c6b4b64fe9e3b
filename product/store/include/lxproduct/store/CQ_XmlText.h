#pragma once
// Small helpers for XML text and libxml2 documents shared by the importer and the objects.

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <string>
#include <string_view>

namespace lxproduct {

// Escapes text for element content and for attribute values in double quotes.
std::u16string co_EscapeXml(std::u16string_view text);

struct CQ_XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using CQ_XmlDocPtr = std::unique_ptr<xmlDoc, CQ_XmlDocFree>;

// Parses XML text without network access, DTD loading or external entities. Answers null for
// text that is not well-formed and for text with a document type declaration: entries and the
// texts made from them carry none, and so no entity can expand in them.
CQ_XmlDocPtr co_ParseXml(std::u16string_view text);
// While it lives, libxml2 prints nothing for the calling thread (its generic messages, such as
// an XPath evaluation's "function not found", ignore the options and contexts that quiet the
// rest): the callers say what went wrong in their own words. The thread's handlers are
// restored after.
class CQ_QuietXmlErrors {
public:
    CQ_QuietXmlErrors();
    ~CQ_QuietXmlErrors();
    CQ_QuietXmlErrors(const CQ_QuietXmlErrors&) = delete;
    CQ_QuietXmlErrors& operator=(const CQ_QuietXmlErrors&) = delete;

private:
    void* m_pGenericContext;
    xmlGenericErrorFunc m_pGeneric;
    void* m_pStructuredContext;
    xmlStructuredErrorFunc m_pStructured;
};

// The XML text of one node (no declaration).
std::u16string co_SerializeNode(xmlNode* node);

// Element content as UTF-16, and element names compared with a plain name.
std::u16string co_NodeText(const xmlNode* node);
bool b_IsElement(const xmlNode* node, const char* name);
std::u16string co_Attribute(const xmlNode* node, const char* name);
// The first element child of node, and the element sibling after node.
xmlNode* p_FirstElement(xmlNode* node);
xmlNode* p_NextElement(xmlNode* node);

}  // namespace lxproduct
