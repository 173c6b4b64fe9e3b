// Node lists: a snapshot of selected nodes, and the live list of a node's children.
#pragma once

#include <vector>

#include "node_base.h"

namespace MSXML2::detail {

// The nodes as they were selected; each stays valid while the list holds it.
IXMLDOMNodeListPtr make_snapshot_list(std::vector<IXMLDOMNodePtr> nodes);

// The children of parent as they are at each call.
IXMLDOMNodeListPtr make_child_list(NodeBase& parent);

// The attributes of element as they are at each call.
IXMLDOMNamedNodeMapPtr make_attribute_map(NodeBase& element);

// True for the node kinds whose children the DOM shows.
bool shows_children(const xmlNodePtr node) noexcept;

}  // namespace MSXML2::detail
