#pragma once
// What a costing card reads from the settings each time one is filled: the captions and the
// requisites of section Calc and the unit of norms and prices (the unit price recalculation).
// Read into a snapshot, so that the card filler itself takes them as an argument.

#include "costing/CardFigures.h"
#include "shell/SettingsStore.h"

#include <QString>

namespace data {
class UnitRepository;
}

namespace costing {

// The ID of the first unit «кг» of the units table; 0 when there is none.
int kilogramUnitId(data::UnitRepository &units);

// The unit of the recalculation: lCodeReCalc, or, while the store has never held one, the unit
// «кг» of the units table (0 when it has none).
int recalculationUnitId(const shell::SettingsStore &settings, data::UnitRepository &units);

// The unit cards print in: the recalculation unit when the recalculation is on and its ID names
// exactly one row of the units table, else grams. A unit whose factor is empty counts as the
// base unit; one whose factor is 0 or less cannot divide: grams, and *problem says why.
CardUnit readCardUnit(const shell::SettingsStore &settings, data::UnitRepository &units, QString *problem = nullptr);

struct CardSettings
{
    shell::CardCaptions captions;
    shell::CardRequisites requisites;
    CardUnit unit = CardUnit::grams();
    QString unitProblem; // why the chosen unit could not be used; empty when none
};

CardSettings readCardSettings(const shell::SettingsStore &settings, data::UnitRepository &units);

} // namespace costing
