/*
 * Wraps libxml2 for callers that hold UTF-16 text. Parsing converts the text to UTF-8 and yields
 * an owned document or null; the element helpers then walk its tree, and the text, attribute and
 * serializing functions copy results back to UTF-16. Strings that libxml2 allocates are freed
 * here, so callers own just the document. A separate guard object silences libxml2's error output
 * for as long as it lives.
 */
#include <lxproduct/store/CQ_XmlText.h>

#include <lxproduct/store/CQ_TextConversion.h>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>

namespace lxproduct {

// Works in one pass over the input, so the ampersands it inserts are not escaped again: R&D, 3
// units, becomes R&amp;D, 7 units. Apostrophes stay as they are, so an attribute value built from
// the result needs double quotes.
std::u16string co_EscapeXml(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'&':
                out += u"&amp;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

void sv_IgnoreGeneric(void*, const char*, ...) {}
void sv_IgnoreStructured(void*, xmlErrorPtr) {}

}  // namespace

// The current handlers are saved before being replaced, and the destructor puts them back. Nested
// guards therefore have to end in reverse order, as scoped objects do.
CQ_QuietXmlErrors::CQ_QuietXmlErrors()
    : m_pGenericContext(xmlGenericErrorContext),
      m_pGeneric(xmlGenericError),
      m_pStructuredContext(xmlStructuredErrorContext),
      m_pStructured(xmlStructuredError) {
    xmlSetGenericErrorFunc(nullptr, &sv_IgnoreGeneric);
    xmlSetStructuredErrorFunc(nullptr, &sv_IgnoreStructured);
}

CQ_QuietXmlErrors::~CQ_QuietXmlErrors() {
    xmlSetGenericErrorFunc(m_pGenericContext, m_pGeneric);
    xmlSetStructuredErrorFunc(m_pStructuredContext, m_pStructured);
}

namespace {

// Called at "<!DOCTYPE": the parse stops there, before any entity of it is declared.
void sv_RefuseDocumentType(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
    // The user data is the parser context itself, libxml2's default for a context made by
    // xmlNewParserCtxt.
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    // Clearing the flag makes co_ParseXml return null for the stopped parse instead of a partial
    // tree.
    context->wellFormed = 0;
    xmlStopParser(context);
}

}  // namespace

CQ_XmlDocPtr co_ParseXml(std::u16string_view text) {
    std::string utf8 = co_ToUtf8(text);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr) {
        return nullptr;
    }
    context->sax->internalSubset = &sv_RefuseDocumentType;
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: external entities and DTDs are never fetched.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // The explicit encoding overrides an XML declaration in the text. One that still says UTF-16
    // would otherwise contradict the converted bytes.
    CQ_XmlDocPtr doc(xmlCtxtReadMemory(context, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                       "UTF-8", options));
    // The flag belongs to the context, so it is read before the context is freed.
    if (!context->wellFormed) {
        doc.reset();
    }
    xmlFreeParserCtxt(context);
    return doc;
}

// Gives the node's markup including its own tags, whereas co_NodeText gives only the characters
// inside.
std::u16string co_SerializeNode(xmlNode* node) {
    xmlBuffer* buffer = xmlBufferCreate();
    // Saving with an encoding keeps non-ASCII characters as they are instead of character refs.
    xmlSaveCtxt* save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
    xmlSaveTree(save, node);
    // Closing flushes the pending output, so the buffer is complete only after this call.
    xmlSaveClose(save);
    std::u16string text =
        co_ToUtf16(std::string_view(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                                    static_cast<std::size_t>(xmlBufferLength(buffer))));
    xmlBufferFree(buffer);
    return text;
}

// Joins the text of all descendants: an element holding x and a child element holding y gives xy.
std::u16string co_NodeText(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::u16string text =
        content != nullptr ? co_ToUtf16(reinterpret_cast<const char*>(content)) : std::u16string();
    xmlFree(content);
    return text;
}

// Accepts null, so the result of p_FirstElement or p_NextElement can be passed directly. The
// namespace is not compared.
bool b_IsElement(const xmlNode* node, const char* name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Finds only attributes without a namespace. A missing attribute and an empty one both give an
// empty string.
std::u16string co_Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    std::u16string text =
        value != nullptr ? co_ToUtf16(reinterpret_cast<const char*>(value)) : std::u16string();
    xmlFree(value);
    return text;
}

// Skips text, comments and other non-element nodes, so indentation does not matter. With
// p_NextElement it forms a loop over the child elements; node must not be null in either.
xmlNode* p_FirstElement(xmlNode* node) {
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            return child;
        }
    }
    return nullptr;
}

xmlNode* p_NextElement(xmlNode* node) {
    for (xmlNode* sibling = node->next; sibling != nullptr; sibling = sibling->next) {
        if (sibling->type == XML_ELEMENT_NODE) {
            return sibling;
        }
    }
    return nullptr;
}

}  // namespace lxproduct
