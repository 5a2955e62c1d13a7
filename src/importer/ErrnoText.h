#pragma once
// The reason of a failed system call in Russian, for the user's messages. Plain C++: the reading
// process uses it too.

namespace importer {

// "на диске нет места", "нет прав доступа", …; for a number without a text of its own, the
// system's words after "системная ошибка N: ".
const char *errnoText(int error);

} // namespace importer
