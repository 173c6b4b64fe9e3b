#pragma once
// The short element names of the entry format ("cG" for "conceptGrp", ...), in which the export
// hands entries to the filter, and their long names.

#include <libxml/tree.h>

#include <string_view>

namespace lxproduct {

// The long name of a short one, or empty when the name is not a short name.
std::string_view co_LongElementName(std::string_view shortName);

// Renames every element of the tree that has a short name to its long name.
void v_ExpandElementNames(xmlNode* root);

}  // namespace lxproduct
