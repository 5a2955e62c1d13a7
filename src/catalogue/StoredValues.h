#pragma once
// The catalogue reads stored values as the data layer does.

#include "data/StoredValue.h"

namespace catalogue {
using data::storedInt;
using data::storedNumber;
using data::storedText;
} // namespace catalogue
