/*
 * Turns the engine's variants into optional numbers and text. storedInt() builds on
 * storedNumber(), so both take and reject the same values.
 */
#include "data/StoredValue.h"

#include "shell/Numbers.h"

#include <cmath>

namespace data {

std::optional<double> storedNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double d = shell::parseNumber(text, &ok);
        if (!ok)
            return std::nullopt;
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<int> storedInt(const QVariant &v)
{
    const auto d = storedNumber(v);
    if (!d)
        return std::nullopt;
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
    return static_cast<int>(std::lround(*d));
}

QString storedText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    return v.toString();
}

} // namespace data
