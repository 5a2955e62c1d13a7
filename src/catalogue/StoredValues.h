#pragma once
// Reading values the engine delivers: Null and empty text are "empty"; numbers may come as
// numbers or as text with a decimal comma or point.

#include <QString>
#include <QVariant>
#include <optional>

namespace catalogue {

// The value as a number; nothing for Null, empty text or text that is not a number.
std::optional<double> storedNumber(const QVariant &v);
// The value as a whole number; nothing for Null, empty or non-numeric values.
std::optional<int> storedInt(const QVariant &v);
// The value as text; empty for Null.
QString storedText(const QVariant &v);

} // namespace catalogue
