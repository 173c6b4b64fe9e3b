/*
 * Holds an export definition as a libxml2 tree that is read and changed in place and then written
 * out again as text. b_Load reads the bytes itself and passes them to b_LoadText, which keeps the
 * parsed document only when no error was reported and there is a root element. The other methods
 * work on that tree: a value is a direct child element of the root, found by name, and a change
 * shows up in the next co_GetText. The setters write to the root element, so they need a load that
 * succeeded first.
 */
#include "CQ_DefinitionFile.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Looks at direct children and returns the first match in document order, so a later duplicate is
// ignored. A null parent gives null, which lets callers pass in the root of an empty document
// without a check.
xmlNodePtr p_FindChild(xmlNodePtr parent, const char* name) {
    for (xmlNodePtr node = parent ? parent->children : nullptr; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE &&
            xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name))) {
            return node;
        }
    }
    return nullptr;
}

// A missing node and an element without text both give an empty string, so the result does not
// tell the two apart. xmlNodeGetContent allocates what it returns, hence the copy and the xmlFree.
std::string co_Content(xmlNodePtr node) {
    xmlChar* content = node ? xmlNodeGetContent(node) : nullptr;
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

bool b_ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    char buffer[64 * 1024];
    std::size_t nRead = 0;
    while ((nRead = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, nRead);
    }
    // fread returns 0 at the end of the file as well as on an error; ferror tells the two apart.
    const bool bFailed = std::ferror(file) != 0;
    // Saved before fclose, which may set errno itself and so replace the reason for the failed
    // read.
    const int nError = errno;
    std::fclose(file);
    if (bFailed) {
        error = path + ": cannot be read: " + std::strerror(nError);
        return false;
    }
    return true;
}

}  // namespace

// The deleter is a plain function pointer, so it has to be supplied here even though there is no
// document yet.
CQ_DefinitionFile::CQ_DefinitionFile() : m_doc(nullptr, &xmlFreeDoc) {}

CQ_DefinitionFile::~CQ_DefinitionFile() = default;

bool CQ_DefinitionFile::b_Load(const std::string& path, std::string& error) {
    // Read here rather than by the parser, so that a failure carries the system's reason.
    std::string text;
    if (!b_ReadFile(path, text, error)) {
        return false;
    }
    return b_LoadText(text, error, path);
}

bool CQ_DefinitionFile::b_LoadText(const std::string& text, std::string& error,
                                   const std::string& path) {
    // xmlReadMemory takes the length as an int, so a longer text is refused before the cast
    // further down could change its value.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = path + ": too large for an export definition";
        return false;
    }
    // Every error counts, the first one is reported: libxml2 keeps a document that an error
    // such as a text node over its length limit cut short, and its last error is often only a
    // consequence of the first.
    struct FirstError {
        bool bSet = false;
        int nLine = 0;
        int nCode = 0;
        std::string message;
    } first;
    // The lambda captures nothing because libxml2 takes a plain function; it reaches the local
    // record through the context pointer. Warnings rank below XML_ERR_ERROR and do not count.
    xmlSetStructuredErrorFunc(&first, [](void* pContext, xmlErrorPtr pError) {
        auto* pFirst = static_cast<FirstError*>(pContext);
        if (pFirst->bSet || pError == nullptr || pError->level < XML_ERR_ERROR) {
            return;
        }
        pFirst->bSet = true;
        pFirst->nLine = pError->line;
        pFirst->nCode = pError->code;
        pFirst->message = pError->message ? pError->message : "not well-formed XML";
    });
    // Entities stay references: the internal subset's are handed on with it, external ones are
    // never loaded.
    m_doc.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()), path.c_str(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // The handler points at a local variable, so it has to be taken off before this method
    // returns; a later libxml2 error would otherwise write to a dead stack frame.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (first.bSet || !m_doc) {
        m_doc.reset();
        if (!first.bSet) {
            error = path + ": not an export definition (not well-formed XML)";
        } else if (first.nCode == XML_ERR_NO_MEMORY ||
                   first.message.find("huge") != std::string::npos) {
            error = path + ":" + std::to_string(first.nLine) +
                    ": a text is longer than the XML parser takes (" +
                    std::to_string(XML_MAX_TEXT_LENGTH) +
                    " bytes), so the definition cannot be "
                    "read whole";
        } else {
            // libxml2 ends its messages with a line break. Trimming it keeps the result on one
            // line, in the form "FILE:12: message".
            while (!first.message.empty() &&
                   (first.message.back() == '\n' || first.message.back() == ' ')) {
                first.message.pop_back();
            }
            error = path + ":" + std::to_string(first.nLine) + ": " + first.message;
        }
        return false;
    }
    // The module reads a root element of any name, as it reads any definition text.
    if (!xmlDocGetRootElement(m_doc.get())) {
        error = path + ": not an export definition (it has no root element)";
        m_doc.reset();
        return false;
    }
    return true;
}

std::string CQ_DefinitionFile::co_GetValue(const char* key) const {
    return co_Content(p_FindChild(xmlDocGetRootElement(m_doc.get()), key));
}

// An existing child element keeps its place and its attributes; just its content is exchanged. A
// new one is appended as the root's last child.
void CQ_DefinitionFile::v_SetValue(const char* key, const std::string& value) {
    xmlNodePtr root = xmlDocGetRootElement(m_doc.get());
    xmlNodePtr node = p_FindChild(root, key);
    if (!node) {
        node = xmlNewChild(root, nullptr, reinterpret_cast<const xmlChar*>(key), nullptr);
    }
    // xmlFreeNode does not take a node out of its tree, so each child is unlinked first. Unlinking
    // also moves node->children on to the next sibling, which is what ends the loop.
    while (node->children) {
        xmlNodePtr child = node->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    // A text node takes the value as plain characters: "A & B" is stored as it stands and escaped
    // when co_GetText writes it out.
    xmlAddChild(node, xmlNewText(reinterpret_cast<const xmlChar*>(value.c_str())));
}

std::string CQ_DefinitionFile::co_GetRootAttribute(const char* name) const {
    // xmlGetNoNsProp returns a copy that belongs to the caller, or null when the attribute is
    // missing.
    xmlChar* value =
        xmlGetNoNsProp(xmlDocGetRootElement(m_doc.get()), reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

void CQ_DefinitionFile::v_SetRootAttribute(const char* name, const std::string& value) {
    xmlSetProp(xmlDocGetRootElement(m_doc.get()), reinterpret_cast<const xmlChar*>(name),
               reinterpret_cast<const xmlChar*>(value.c_str()));
}

std::string CQ_DefinitionFile::co_GetText() const {
    // Both dumps append to this one buffer, so the subset must go in before the root element, the
    // order XML requires.
    xmlBufferPtr buffer = xmlBufferCreate();
    // The internal subset goes with it: the definition's entities are declared there.
    if (xmlDtdPtr subset = xmlGetIntSubset(m_doc.get())) {
        xmlNodeDump(buffer, m_doc.get(), reinterpret_cast<xmlNodePtr>(subset), 0, 0);
    }
    xmlNodeDump(buffer, m_doc.get(), xmlDocGetRootElement(m_doc.get()), 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

bool CQ_DefinitionFile::b_NeedsLanguage(const char* placeholder) const {
    xmlNodePtr root = xmlDocGetRootElement(m_doc.get());
    const std::string sortLang = co_Content(p_FindChild(root, "SortLang"));
    // SortLanguage counts only while SortLang is exactly "1" or "true". With "0", a placeholder
    // left in SortLanguage is passed over and the field tree decides.
    if ((sortLang == "1" || sortLang == "true") &&
        co_Content(p_FindChild(root, "SortLanguage")) == placeholder) {
        return true;
    }
    xmlXPathContextPtr context = xmlXPathNewContext(m_doc.get());
    // The placeholder is set between apostrophes, so it must not contain one. The first step
    // accepts a root of any name, and a Node matches at any depth below Tree.
    const std::string query = std::string("/*/OrderObject/Tree//Node[@Name='") + placeholder + "']";
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(query.c_str()), context);
    const bool bFound = result && result->nodesetval && result->nodesetval->nodeNr > 0;
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return bFound;
}
