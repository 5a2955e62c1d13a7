#pragma once
// The message of a document step that failed: "Возникла ошибка: " + why, the error icon, the
// program's title.

#include "menu/Notice.h"

namespace costing {

menu::Notice documentError(const QString &why);

} // namespace costing
