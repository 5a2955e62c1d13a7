#pragma once
// Processing-loss variants of a product: the standard preservation percentage Out and up to
// twelve named variants packed from slot 1 upward, or twelve month values for a seasonal
// product. Pure operations; the card stores the result.

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace catalogue {

constexpr int kLossSlots = 12;

struct LossData
{
    bool seasonal = false;
    std::optional<double> out;
    std::array<QString, kLossSlots> names;                  // Список1..12, empty: unused
    std::array<std::optional<double>, kLossSlots> values;   // Потери1..12
};

struct LossLine
{
    QString name;
    std::optional<double> value;
    int slot = 0; // 1..12; 0 for the "(стандартн.)" line
};

QString standardLineName();

// The lines the grid shows.
QList<LossLine> lossLines(const LossData &d);
bool showsOnlyStandard(const LossData &d);

enum class LossChange { Done, Full, OnlyStandard };

// Meh_Obr_Add: the standard becomes "потери" when it is alone, then "очистка" 100 is appended.
LossChange addLossVariant(LossData &d);
// Del_Meh_Obr on grid line `line` (1-based); *selectLine gets the line to select afterwards.
LossChange deleteLossVariant(LossData &d, int line, int *selectLine = nullptr);
// Def_Meh_Obr: Out := the value of line `line`.
void setDefaultLossVariant(LossData &d, int line);

// Display of a percentage v: itself, or 10000 / v in the yield mode ("Выход, г"); a stored 0 has
// no yield and shows empty, as does an empty value.
QString lossDisplayText(const std::optional<double> &v, bool yieldMode);
// A typed value back to the percentage; nothing when it cannot be stored (0 in the yield mode,
// or not a number). Empty text counts as 0.
std::optional<double> lossFromTyped(const QString &text, bool yieldMode);

} // namespace catalogue
