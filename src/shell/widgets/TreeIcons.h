#pragma once
// The image list `imlMainV` of the main window: the small pictures of the recipe and menu trees,
// referred to by their 1-based index.

#include <QIcon>

namespace widgets {

// Indices the trees use.
enum TreeImage : int {
    TreeImageRecipeBase = 22, // a recipe base under the root of the recipe tree
    TreeImageDish = 23,       // a recipe, or a dish of the menu
    TreeImageLine = 24,       // a product line of a recipe; a menu variant
    TreeImageRoot = 27,       // "Основная база МВ"
    TreeImageGroup = 28,      // a group of dishes of one base inside a menu variant
};

constexpr int kTreeImageCount = 29;

// The picture of index 1..29; a null icon for any other index (a node "without image").
// Needs a QGuiApplication.
QIcon treeIcon(int index);

} // namespace widgets
