#include "catalogue/LossVariants.h"

#include "shell/Helpers.h"
#include "shell/Numbers.h"

using namespace Qt::StringLiterals;

namespace catalogue {

QString standardLineName()
{
    return u"(стандартн.)"_s;
}

QList<LossLine> lossLines(const LossData &d)
{
    QList<LossLine> lines;
    if (d.seasonal) {
        for (int n = 1; n <= kLossSlots; ++n)
            lines.append({shell::Month_Str(n, false, false), d.values[n - 1], n});
        return lines;
    }
    for (int n = 1; n <= kLossSlots; ++n) {
        if (!d.names[n - 1].isEmpty())
            lines.append({d.names[n - 1], d.values[n - 1], n});
    }
    if (lines.isEmpty())
        lines.append({standardLineName(), d.out, 0});
    return lines;
}

bool showsOnlyStandard(const LossData &d)
{
    const QList<LossLine> lines = lossLines(d);
    return lines.size() == 1 && lines.first().slot == 0;
}

LossChange addLossVariant(LossData &d)
{
    QList<LossLine> lines = lossLines(d);
    if (lines.size() >= kLossSlots)
        return LossChange::Full;
    if (lines.size() == 1 && lines.first().slot == 0) {
        d.names[0] = u"потери"_s;
        d.values[0] = d.out;
        lines = lossLines(d);
    }
    // The next slot of the packed list; the first free one if older data left a gap.
    int slot = 0;
    for (int n = 1; n <= kLossSlots && slot == 0; ++n) {
        if (d.names[n - 1].isEmpty())
            slot = n;
    }
    if (slot == 0)
        return LossChange::Full;
    d.names[slot - 1] = u"очистка"_s;
    d.values[slot - 1] = 100.0;
    return LossChange::Done;
}

LossChange deleteLossVariant(LossData &d, int line, int *selectLine)
{
    const QList<LossLine> lines = lossLines(d);
    if (lines.size() == 1 && lines.first().slot == 0)
        return LossChange::OnlyStandard;
    if (line < 1 || line > lines.size())
        line = 1;
    if (lines.size() == 2) {
        const LossLine &other = lines.at(line == 1 ? 1 : 0);
        d.out = other.value;
        d.names[lines.at(0).slot - 1].clear();
        d.names[lines.at(1).slot - 1].clear();
        if (selectLine)
            *selectLine = 1;
        return LossChange::Done;
    }
    for (int i = line; i < lines.size(); ++i) {
        const int to = lines.at(i - 1).slot - 1;
        const int from = lines.at(i).slot - 1;
        d.names[to] = d.names[from];
        d.values[to] = d.values[from];
    }
    d.names[lines.last().slot - 1].clear();
    if (selectLine)
        *selectLine = std::min<int>(line, std::max<int>(1, int(lines.size()) - 1));
    return LossChange::Done;
}

void setDefaultLossVariant(LossData &d, int line)
{
    const QList<LossLine> lines = lossLines(d);
    if (line < 1 || line > lines.size())
        return;
    d.out = lines.at(line - 1).value;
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
    if (!yieldMode)
        return typed;
    if (typed == 0.0)
        return std::nullopt;
    return 10000.0 / typed;
}

} // namespace catalogue
