/*
 * Chooses a noun form from the number's last two digits.
 */
#include "shell/CountText.h"

using namespace Qt::StringLiterals;

namespace shell {

QString countText(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 tens = (n < 0 ? -n : n) % 100;
    const qint64 ones = tens % 10;
    // Teens go first: 112 has ones 2 but takes many, 22 takes few.
    const QString &noun = tens >= 11 && tens <= 14 ? many : ones == 1 ? one : ones >= 2 && ones <= 4 ? few : many;
    return QString::number(n) + u' ' + noun;
}

} // namespace shell
