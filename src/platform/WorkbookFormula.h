#pragma once
// Formula text moved to another cell, as a shared formula's member cell reads it: relative
// references shift by the distance from the group's first cell, absolute ones stay.

#include <string>
#include <string_view>

namespace platform::xlsx {

// A reference shifted off the sheet becomes #REF!. Strings, sheet names and function names are
// left alone.
std::string shiftFormula(std::string_view formula, int rowOffset, int colOffset);

} // namespace platform::xlsx
