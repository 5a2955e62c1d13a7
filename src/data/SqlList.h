#pragma once
// A list of values bound in one statement ("... IN (?, ?, ?)"), so that a few rows of many keys
// are read in one round trip rather than one statement per key.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace data {

// "?, ?, ?" for n values (n > 0).
inline QString placeholderList(qsizetype n)
{
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Each key once, in the order first given.
inline QVariantList distinctKeys(const QList<int> &keys)
{
    QVariantList out;
    QList<int> seen;
    for (int k : keys) {
        if (!seen.contains(k)) {
            seen << k;
            out << k;
        }
    }
    return out;
}

} // namespace data
