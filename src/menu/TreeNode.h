#pragma once
// A node of the recipe tree or the menu tree as plain data: the windows add such nodes to
// their trees, the costing and the tests read them without any widget.

#include <QString>

namespace menu {

// Images of the trees (indices into the tree image list).
inline constexpr int kNoImage = -1;
inline constexpr int kImageRecipeBase = 22;
inline constexpr int kImageDish = 23;      // a recipe, or a dish of the menu
inline constexpr int kImageLine = 24;      // a product line of a recipe
inline constexpr int kImageVariant = 24;
inline constexpr int kImageRoot = 27;
inline constexpr int kImageGroup = 28;

struct TreeNode
{
    QString key;
    QString text;
    QString parentKey; // empty at top level
    int image = kNoImage;

    friend bool operator==(const TreeNode &, const TreeNode &) = default;
};

} // namespace menu
