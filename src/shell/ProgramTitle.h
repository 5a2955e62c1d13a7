#pragma once
// The title of the program's plain and question boxes and of its main window.

#include <QString>

namespace shell {

inline QString programTitle()
{
    return QStringLiteral("Себестой");
}

} // namespace shell
