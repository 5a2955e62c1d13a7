#pragma once
// Transitional: the hourglass under its old namespace. Remove when every area includes
// shell/widgets/WaitCursor.h.

#include "shell/widgets/WaitCursor.h"

namespace shell {
using WaitCursor = widgets::WaitCursor;
} // namespace shell
