// Primitive edits of a tree that keep the lifetime rules: a node that leaves the tree is freed
// when nothing refers into it and otherwise kept, self-contained, for the objects that do.
// libxml2's own linking functions merge adjacent text nodes (freeing one of them), which the
// objects presenting those nodes cannot allow, so nodes are linked here by hand.
#pragma once

#include <libxml/tree.h>

#include <string_view>

#include "tree.h"

namespace MSXML2::detail {

// Unlinks node (an attribute from its element) and settles it.
void detach(xmlDocPtr doc, xmlNodePtr node) noexcept;

// Links child, which has no parent, under parent before `before` (nullptr: as the last child).
void link_child(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before) noexcept;

// Links attr, which has no element, as element's last attribute.
void link_attribute(xmlNodePtr element, xmlAttrPtr attr) noexcept;

// Moves the unlinked subtree under node from `from`'s document into `to`'s, and hands the
// objects presenting its nodes over to `to`.
void adopt(Tree& from, Tree& to, xmlNodePtr node);

// Replaces an attribute's value.
void set_attribute_value(xmlAttrPtr attr, std::string_view value);

// Replaces the children of an element by one text node (none for an empty text).
void replace_children_by_text(xmlNodePtr element, std::string_view text);

}  // namespace MSXML2::detail
