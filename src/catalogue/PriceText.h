#pragma once
// A price as suppliers write it in their lists: "1 234,50", "1234.5", "1.234,50", "1,234.50",
// "12,50 руб.", "99 ₽".

#include <QString>

#include <optional>

namespace catalogue {

// The number a price text stands for. Blanks (also the no-break and thin ones) and apostrophes
// group digits; with both a comma and a point the last of them is the decimal separator, a
// single comma or point alone is one too, and several of one kind group thousands (then every
// group after the first has three digits). A currency sign or "р.", "руб." may follow. A minus
// sign is kept: whether a negative price is allowed is for the caller. Nothing for a text that
// is not a number, an empty one included.
std::optional<double> parsePriceText(const QString &text);

} // namespace catalogue
