/*
 * Keeps the loss data of a product in fixed slots and gives the grid a list of lines built from
 * them. The functions that work on grid lines start from lossLines, whose slot numbers lead from a
 * line back to its place in the arrays. A slot without a name counts as free whatever value it
 * holds, and slot 0 marks the standard line, which has no place in the arrays. The two text
 * functions at the end convert between the stored percentage and what the user sees or types.
 */
#include "catalogue/LossVariants.h"

#include "shell/TextHelpers.h"
#include "shell/Numbers.h"

using namespace Qt::StringLiterals;

namespace catalogue {

QString standardLossName()
{
    return u"(стандартн.)"_s;
}

QList<LossLine> lossLines(const data::ProductLosses &losses)
{
    QList<LossLine> lines;
    if (losses.seasonal) {
        for (int n = 1; n <= products::kLossSlots; ++n)
            lines.append({shell::monthName(n), losses.values[size_t(n - 1)], n});
        return lines;
    }
    for (int n = 1; n <= products::kLossSlots; ++n) {
        if (!losses.names[size_t(n - 1)].isEmpty())
            lines.append({losses.names[size_t(n - 1)], losses.values[size_t(n - 1)], n});
    }
    if (lines.isEmpty())
        lines.append({standardLossName(), losses.standard, 0});
    return lines;
}

bool showsOnlyStandard(const data::ProductLosses &losses)
{
    const QList<LossLine> lines = lossLines(losses);
    return lines.size() == 1 && lines.first().slot == 0;
}

// A seasonal product has twelve lines and so gets Full. With a lone standard of 85, slot 1 becomes
// "потери" 85 and slot 2 "очистка" 100; the standard stays 85, so the first line counts as the
// default.
LossChange addLossVariant(data::ProductLosses &losses)
{
    QList<LossLine> lines = lossLines(losses);
    if (lines.size() >= products::kLossSlots)
        return LossChange::Full;
    if (lines.size() == 1 && lines.first().slot == 0) {
        losses.names[0] = u"потери"_s;
        losses.values[0] = losses.standard;
        lines = lossLines(losses);
    }
    // The next slot of the packed list; the first free one if older data left a gap.
    int slot = 0;
    for (int n = 1; n <= products::kLossSlots && slot == 0; ++n) {
        if (losses.names[size_t(n - 1)].isEmpty())
            slot = n;
    }
    if (slot == 0)
        return LossChange::Full;
    losses.names[size_t(slot - 1)] = u"очистка"_s;
    losses.values[size_t(slot - 1)] = 100.0;
    return LossChange::Done;
}

LossChange deleteLossVariant(data::ProductLosses &losses, int line, int *selectLine)
{
    const QList<LossLine> lines = lossLines(losses);
    if (lines.size() == 1 && lines.first().slot == 0)
        return LossChange::OnlyStandard;
    if (line < 1 || line > lines.size())
        line = 1;
    if (lines.size() == 2) {
        const LossLine &other = lines.at(line == 1 ? 1 : 0);
        losses.standard = other.value;
        losses.names[size_t(lines.at(0).slot - 1)].clear();
        losses.names[size_t(lines.at(1).slot - 1)].clear();
        if (selectLine)
            *selectLine = 1;
        return LossChange::Done;
    }
    for (int i = line; i < lines.size(); ++i) {
        const auto to = size_t(lines.at(i - 1).slot - 1);
        const auto from = size_t(lines.at(i).slot - 1);
        losses.names[to] = losses.names[from];
        losses.values[to] = losses.values[from];
    }
    losses.names[size_t(lines.last().slot - 1)].clear();
    if (selectLine)
        *selectLine = std::min<int>(line, std::max<int>(1, int(lines.size()) - 1));
    return LossChange::Done;
}

void setDefaultLossVariant(data::ProductLosses &losses, int line)
{
    const QList<LossLine> lines = lossLines(losses);
    // Unlike in deleteLossVariant, a line outside the list changes nothing here.
    if (line < 1 || line > lines.size())
        return;
    losses.standard = lines.at(line - 1).value;
}

bool isDefaultLossVariant(const data::ProductLosses &losses, const LossLine &line)
{
    // The standard is a copy of the chosen variant's value, so the two compare exactly.
    return !losses.seasonal && line.slot > 0 && line.value && losses.standard && *line.value == *losses.standard;
}

QString lossDisplayText(const std::optional<double> &v, bool yieldMode)
{
    if (!v)
        return QString();
    if (!yieldMode)
        return shell::formatAmount(*v);
    if (*v == 0.0)
        return QString();
    return shell::formatAmount(10000.0 / *v);
}

std::optional<double> lossFromTyped(const QString &text, bool yieldMode)
{
    double typed = 0.0;
    if (!text.trimmed().isEmpty()) {
        bool ok = false;
        typed = shell::parseNumber(text, &ok);
        if (!ok)
            return std::nullopt;
    }
    if (typed <= 0.0)
        return std::nullopt;
    // The formula is its own inverse: 80 shows as 125 in the yield mode, and a typed 125 is stored
    // as 80.
    return yieldMode ? 10000.0 / typed : typed;
}

} // namespace catalogue
