// XML text of nodes and documents, the way the DOM's xml property writes it.
#pragma once

#include <libxml/tree.h>

#include <lxcom/com.h>

#include <string>

namespace MSXML2::detail {

// The node as libxml2 writes it, in UTF-8 with characters unescaped beyond XML's own needs.
std::string dump_node(xmlDocPtr doc, xmlNodePtr node, bool indent = false);

// The XML text of any node: a document with its declaration (when it had one) and a line break
// after each top-level node; an element with the namespace declarations it needs from its
// ancestors; an attribute as name="value".
std::string xml_text(xmlDocPtr doc, xmlNodePtr node);

// xml_text as a BSTR; elements and other single nodes go from libxml2's output buffer straight
// into the BSTR, without a UTF-8 copy in between.
_bstr_t xml_bstr(xmlDocPtr doc, xmlNodePtr node);

}  // namespace MSXML2::detail
