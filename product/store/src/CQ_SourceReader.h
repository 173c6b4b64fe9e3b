#pragma once
// Streams the top-level elements of a termbase source file, one at a time, so that a large
// source is never held whole. Errors name the file and the line.

#include <libxml/xmlreader.h>

#include <string>

namespace lxproduct {

class CQ_SourceReader {
public:
    explicit CQ_SourceReader(const std::string& path);
    ~CQ_SourceReader();
    CQ_SourceReader(const CQ_SourceReader&) = delete;
    CQ_SourceReader& operator=(const CQ_SourceReader&) = delete;

    // Reads up to the document element, which must be <termbase>, and answers it (without its
    // children).
    xmlNode* p_ReadRoot();
    // Moves to the next child element of the root and answers its name; empty at the end.
    std::string co_NextTopLevel();
    // The current top-level element with its whole subtree; valid until the next move.
    xmlNode* p_Expand();
    long n_Line() const;

    [[noreturn]] void v_Fail(long line, const std::string& message) const;

private:
    bool b_Read();
    void v_CheckParsed(bool ok) const;
    static void sv_OnError(void* context, xmlErrorPtr error);

    std::string m_coPath;
    xmlTextReaderPtr m_pReader = nullptr;
    bool m_bInside = false;  // on a top-level element whose subtree is still to be skipped
    std::string m_coError;
    long m_nErrorLine = 0;
};

}  // namespace lxproduct
