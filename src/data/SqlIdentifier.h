#pragma once
// Names that enter SQL text. Values never do: they are bound.

#include <QString>

namespace data {

// A quoted SQL identifier: "name" with inner quotes doubled. Table names from settings or data
// enter SQL text only through this.
inline QString quoteIdent(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace data
