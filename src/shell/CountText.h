#pragma once
// A number with its noun in the Russian form that follows it: 1 блюдо, 3 блюда, 11 блюд.

#include <QString>

namespace shell {

// `one` after 1, 21, 101…; `few` after 2–4, 22–24…; `many` otherwise (5–20, 25–30, 111–114…).
QString countText(qint64 n, const QString &one, const QString &few, const QString &many);

} // namespace shell
