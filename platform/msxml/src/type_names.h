// The DOM's names and numbers for libxml2's node types.
#pragma once

#include <libxml/tree.h>

#include "msxml/interfaces.h"

namespace MSXML2::detail {

DOMNodeType dom_type(const xmlNodePtr node) noexcept;

// "element", "attribute", "text", "cdatasection", ... as GetnodeTypeString answers them.
const char* type_name(const xmlNodePtr node) noexcept;

}  // namespace MSXML2::detail
