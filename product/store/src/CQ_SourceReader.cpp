/*
 * Streams a termbase source through libxml2's text reader, one top-level element at a time.
 * p_ReadRoot comes first, then co_NextTopLevel until it returns an empty name; after each name,
 * p_Expand gives that element as a tree. m_bInside tells the next move to skip the element just
 * reported. Parser errors are recorded by a callback and thrown after the move that met them.
 */
#include "CQ_SourceReader.h"

#include <lxproduct/store/CQ_StoreError.h>

namespace lxproduct {

CQ_SourceReader::CQ_SourceReader(const std::string& path) : m_coPath(path) {
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: no external entity or DTD is ever read.
    int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOCDATA;
    m_pReader = xmlReaderForFile(path.c_str(), nullptr, options);
    if (m_pReader == nullptr) {
        throw CQ_StoreError(path + ": cannot open the termbase source");
    }
    xmlTextReaderSetStructuredErrorHandler(m_pReader, &CQ_SourceReader::sv_OnError, this);
}

CQ_SourceReader::~CQ_SourceReader() {
    xmlFreeTextReader(m_pReader);
}

void CQ_SourceReader::sv_OnError(void* context, xmlErrorPtr error) {
    auto* self = static_cast<CQ_SourceReader*>(context);
    // Only the first error is kept, since later ones are often its consequences; warnings are
    // passed over.
    if (self->m_coError.empty() && error != nullptr && error->level >= XML_ERR_ERROR) {
        self->m_coError = error->message != nullptr ? error->message : "malformed XML";
        // libxml2 ends its messages with a line break, which would split the message built from
        // them.
        while (!self->m_coError.empty() && self->m_coError.back() == '\n') {
            self->m_coError.pop_back();
        }
        self->m_nErrorLine = error->line;
    }
}

void CQ_SourceReader::v_Fail(long line, const std::string& message) const {
    throw CQ_StoreError(m_coPath + ":" + std::to_string(line) + ": " + message);
}

void CQ_SourceReader::v_CheckParsed(bool ok) const {
    // A recorded error counts even when the reader's call itself reported success.
    if (!ok || !m_coError.empty()) {
        v_Fail(m_nErrorLine != 0 ? m_nErrorLine : n_Line(),
               "malformed XML: " + (m_coError.empty() ? std::string("cannot be read") : m_coError));
    }
}

long CQ_SourceReader::n_Line() const {
    xmlNode* node = xmlTextReaderCurrentNode(m_pReader);
    long line = node != nullptr ? xmlGetLineNo(node) : -1;
    // Falls back to the parser's position when there is no current node or it has no line.
    return line > 0 ? line : xmlTextReaderGetParserLineNumber(m_pReader);
}

bool CQ_SourceReader::b_Read() {
    int rc = xmlTextReaderRead(m_pReader);
    v_CheckParsed(rc >= 0);
    if (xmlTextReaderNodeType(m_pReader) == XML_READER_TYPE_DOCUMENT_TYPE) {
        v_Fail(n_Line(), "a termbase source may not have a document type declaration");
    }
    return rc == 1;
}

// For a root with content, m_bInside stays false, so the next read steps down to its first child.
// Only the root's start tag has been read, so its children are not yet available.
xmlNode* CQ_SourceReader::p_ReadRoot() {
    while (b_Read()) {
        if (xmlTextReaderNodeType(m_pReader) == XML_READER_TYPE_ELEMENT) {
            std::string name = reinterpret_cast<const char*>(xmlTextReaderConstName(m_pReader));
            if (name != "termbase") {
                v_Fail(n_Line(), "the document element is <" + name + ">, not <termbase>");
            }
            xmlNode* root = xmlTextReaderCurrentNode(m_pReader);
            if (xmlTextReaderIsEmptyElement(m_pReader) == 1) {
                m_bInside = true;  // nothing below it: the next move reaches the end
            }
            return root;
        }
    }
    v_Fail(n_Line(), "malformed XML: the file has no document element");
}

std::string CQ_SourceReader::co_NextTopLevel() {
    if (m_bInside) {
        m_bInside = false;
        // Skips the whole subtree of the last element, whether or not it was expanded.
        int rc = xmlTextReaderNext(m_pReader);
        v_CheckParsed(rc >= 0);
        if (rc == 0) {
            return {};
        }
    } else if (!b_Read()) {
        return {};
    }
    // Looks at the current node before reading on, because the skip may already have landed on the
    // next element, as when two stand side by side without white space.
    for (;;) {
        int type = xmlTextReaderNodeType(m_pReader);
        int depth = xmlTextReaderDepth(m_pReader);
        if (depth == 1 && type == XML_READER_TYPE_ELEMENT) {
            m_bInside = true;
            return reinterpret_cast<const char*>(xmlTextReaderConstName(m_pReader));
        }
        // White space between elements arrives as a different node type and is passed over.
        if (depth == 1 && type == XML_READER_TYPE_TEXT) {
            v_Fail(n_Line(), "text outside an element of the termbase");
        }
        if (!b_Read()) {
            return {};
        }
    }
}

// The tree belongs to the reader and is valid only until the next move, so whatever is needed
// longer must be copied.
xmlNode* CQ_SourceReader::p_Expand() {
    xmlNode* node = xmlTextReaderExpand(m_pReader);
    v_CheckParsed(node != nullptr);
    return node;
}

}  // namespace lxproduct
