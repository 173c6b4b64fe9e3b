// Parsing XML text into a libxml2 document.
#pragma once

#include <libxml/tree.h>

#include <lxcom/com.h>

#include "parse_error.h"

namespace MSXML2::detail {

// The reason given for a document type declaration in a document that may not have one.
inline constexpr const char* kDtdProhibited =
    "A document type declaration (DOCTYPE) is not allowed in this document.";

struct ParseOptions {
    // Unless set, text nodes of white space only between elements are dropped (libxml2's
    // rule: not where they are an element's only content, and not inside xml:space="preserve").
    bool preserveWhiteSpace = false;
    // Set: a document type declaration makes the text fail at once, before any of it is read.
    // Clear: the internal subset is read and its entities are replaced by their text within
    // libxml2's expansion limits; references to external entities are left out.
    bool prohibitDtd = true;
};

// The document of text, or nullptr with error filled in. No external DTD or entity is loaded
// and the network is never used.
xmlDocPtr parse_text(const _bstr_t& text, const ParseOptions& how, ParseErrorInfo& error);

// True while parse_text runs on this thread.
bool is_parsing_text() noexcept;

}  // namespace MSXML2::detail
