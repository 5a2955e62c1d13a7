#pragma once
// The catalogue reads stored values as the data layer does.
// Remove when the menu has moved to catalogue/UnitPriceLookup.h.

#include "data/StoredValue.h"

namespace catalogue {
using data::storedInt;
using data::storedNumber;
using data::storedText;
} // namespace catalogue
