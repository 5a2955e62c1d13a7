/*
 * Picks the unit a card's norms and prices are printed in and gathers it with the captions and
 * requisites into one snapshot. The choice goes from the recalculation switch to a unit ID, then
 * to its row and factor, and falls back to grams at the first step that fails. Only a factor of
 * zero or less leaves a reason for the caller.
 */
#include "costing/CardSettings.h"

#include "data/StoredValue.h"
#include "data/UnitRepository.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace costing {

// A units table that cannot be read gives 0 as well, the same as no match.
int kilogramUnitId(data::UnitRepository &units)
{
    const shell::Result<QList<data::Unit>> all = units.all();
    if (!all)
        return 0;
    // The first by ID, whatever order the rows were stored in.
    QList<data::Unit> sorted = *all;
    std::stable_sort(sorted.begin(), sorted.end(), [](const data::Unit &a, const data::Unit &b) { return a.id < b.id; });
    for (const data::Unit &u : std::as_const(sorted)) {
        if (u.shortName.trimmed().compare(u"кг"_s, Qt::CaseInsensitive) == 0)
            return u.id;
    }
    return 0;
}

int recalculationUnitId(const shell::SettingsStore &settings, data::UnitRepository &units)
{
    return settings.hasRecalculationUnit() ? settings.recalculationUnitId() : kilogramUnitId(units);
}

CardUnit readCardUnit(const shell::SettingsStore &settings, data::UnitRepository &units, QString *problem)
{
    if (!settings.recalculatePrice())
        return CardUnit::grams();
    const int id = recalculationUnitId(settings, units);
    if (id == 0)
        return CardUnit::grams();
    const shell::Result<QList<data::Unit>> all = units.all();
    if (!all)
        return CardUnit::grams();
    const data::Unit *unit = nullptr;
    for (const data::Unit &u : *all) {
        if (u.id != id)
            continue;
        if (unit) // several rows: no unit
            return CardUnit::grams();
        // Points into the list held by `all`, which must live until the name and factor are read.
        unit = &u;
    }
    if (!unit)
        return CardUnit::grams();
    const QString name = unit->shortName.trimmed();
    // A missing factor counts as 1, which keeps the figures and formats of grams under the unit's
    // own name.
    const double factor = data::storedNumber(unit->factor).value_or(1.0);
    if (factor <= 0) {
        if (problem)
            *problem = u"деление на ноль: коэффициент единицы измерения «%1» равен нулю, "
                       u"цены показаны за базовую единицу"_s.arg(name);
        return CardUnit::grams();
    }
    return CardUnit::recalculated(factor, name.isEmpty() ? u"ед."_s : name);
}

CardSettings readCardSettings(const shell::SettingsStore &settings, data::UnitRepository &units)
{
    CardSettings s;
    s.captions = settings.cardCaptions();
    s.requisites = settings.cardRequisites();
    s.unit = readCardUnit(settings, units, &s.unitProblem);
    return s;
}

} // namespace costing
