#pragma once
// Processing-loss variants of a product: the standard preservation percentage and up to twelve
// named variants packed from slot 1 upward, or twelve month values for a seasonal product.
// Pure operations on the stored values; the card stores the result.

#include "data/ProductRepository.h"

#include <QList>
#include <QString>
#include <optional>

namespace catalogue {

// One line of the loss grid.
struct LossLine
{
    QString name;
    std::optional<double> value;
    int slot = 0; // 1..12; 0 for the standard line
};

// The name of the line a product without named variants shows: "(стандартн.)".
QString standardLossName();

// The lines the grid shows: the twelve months, the named variants, or the standard line alone.
QList<LossLine> lossLines(const data::ProductLosses &losses);
bool showsOnlyStandard(const data::ProductLosses &losses);

enum class LossChange { Done, Full, OnlyStandard };

// The standard becomes the variant "потери" when it is alone, then "очистка" 100 is appended.
LossChange addLossVariant(data::ProductLosses &losses);
// Removes the variant of grid line `line` (1-based); with two variants the other one becomes the
// standard. *selectLine gets the line to select afterwards.
LossChange deleteLossVariant(data::ProductLosses &losses, int line, int *selectLine = nullptr);
// The standard takes the value of grid line `line`.
void setDefaultLossVariant(data::ProductLosses &losses, int line);
// Whether `line` is a named variant the standard was taken from (its value is the standard's).
bool isDefaultLossVariant(const data::ProductLosses &losses, const LossLine &line);

// Display of a percentage v: itself, or 10000 / v in the yield mode ("Выход, г"); a stored 0 has
// no yield and shows empty, as does an empty value.
QString lossDisplayText(const std::optional<double> &v, bool yieldMode);
// A typed value back to the percentage; nothing when it cannot be stored: not a number, or a
// value that keeps nothing (0 or less, in either mode), which would make the gross mass of the
// raw product infinite or negative. Empty text counts as 0.
std::optional<double> lossFromTyped(const QString &text, bool yieldMode);

} // namespace catalogue
