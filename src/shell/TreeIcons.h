#pragma once
// Transitional: the tree pictures under their old namespace. Remove when every area includes
// shell/widgets/TreeIcons.h.

#include "shell/widgets/TreeIcons.h"

namespace shell {
using widgets::kTreeImageCount;
using widgets::TreeImage;
using enum widgets::TreeImage;
using widgets::treeIcon;
} // namespace shell
