#pragma once
// The field tree's item images: one for each kind of node, drawn in code.

#include <mfc/imagelist.h>

namespace lxwizard {

inline constexpr int snc_IconSize = 16;

// Fills the list (snc_IconSize square) with the images.
void v_MakeTreeIcons(CImageList& images);
// The image of a node type; unknown types get a plain one.
int n_IconOfNodeType(unsigned nNodeType);

}  // namespace lxwizard
