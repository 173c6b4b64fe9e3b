// Namespace references of nodes that leave a tree or enter one.
//
// A libxml2 node refers to its namespace through a pointer to a declaration held by an element
// (or by the document, in its list of stored namespaces). A subtree that leaves its tree keeps
// only references to declarations inside itself or stored in the document, so that freeing its
// former ancestors cannot leave it dangling; a subtree that enters a tree is bound to the
// declarations in scope there, declaring what is missing.
#pragma once

#include <libxml/tree.h>

#include <string>

namespace MSXML2::detail {

inline constexpr const char* kDataTypesNamespace = "urn:schemas-microsoft-com:datatypes";

// A namespace of the document's stored list (found or added).
xmlNsPtr stored_namespace(xmlDocPtr doc, const xmlChar* prefix, const xmlChar* href);

// After top was unlinked: points its subtree's references outside itself to stored namespaces.
void make_self_contained(xmlDocPtr doc, xmlNodePtr top);

// After top was linked into a tree: binds its subtree's references (and the prefixes of names
// made without a namespace, such as createElement("xsl:value-of")) to the declarations in scope,
// declaring on the subtree what the scope lacks.
void bind_namespaces(xmlDocPtr doc, xmlNodePtr top);

// "prefix:name", or the name alone.
std::string qualified_name(xmlNodePtr node);

}  // namespace MSXML2::detail
