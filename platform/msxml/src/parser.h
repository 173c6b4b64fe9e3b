// Parsing XML text into a libxml2 document.
#pragma once

#include <libxml/tree.h>

#include <lxcom/com.h>

#include "parse_error.h"

namespace MSXML2::detail {

// The document of text, or nullptr with error filled in. No DTD and no external entity is
// loaded and the network is never used: a reference to an external entity stays an entity
// reference without content. Unless preserveWhiteSpace, text nodes of white space only
// between elements are dropped (libxml2's rule: not where they are an element's only content,
// and not inside xml:space="preserve").
xmlDocPtr parse_text(const _bstr_t& text, bool preserveWhiteSpace, ParseErrorInfo& error);

}  // namespace MSXML2::detail
