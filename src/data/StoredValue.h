#pragma once
// Reading values the engine delivers: Null and empty text are "empty"; numbers may come as
// numbers or as text with a decimal comma or point (files carried over from older versions).

#include <QString>
#include <QVariant>
#include <optional>

namespace data {

// The value as a number; nothing for Null, empty text or text that is not a number.
std::optional<double> storedNumber(const QVariant &v);
// The value as a whole number (rounded); nothing for Null, empty or non-numeric values.
std::optional<int> storedInt(const QVariant &v);
// The value as text; empty for Null.
QString storedText(const QVariant &v);
// A number or Null, as it is written back.
inline QVariant nullable(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }
inline QVariant nullableText(const QString &v) { return v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v); }

} // namespace data
