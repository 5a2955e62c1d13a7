#pragma once
// What a costing card reads from the settings each time one is filled: the captions and the
// requisites of section Calc and the unit of norms and prices (the unit price recalculation).
// Read into a snapshot, so that the card filler itself takes them as an argument (the window,
// the command line and the tests pass their own).

#include "costing/CardFigures.h"

#include <QSqlDatabase>
#include <QString>

namespace costing {

struct CardCaptions
{
    QString summ100bl = QStringLiteral("Общая стоимость сырьевого набора на 100 блюд");
    QString Nac = QStringLiteral("Наценка");
    QString sale1bl = QStringLiteral("Продажная цена одного блюда");
    QString out = QStringLiteral("Выход в готовом виде");
    QString ZavTit = QStringLiteral("Зав. производством");
    QString EconTit = QStringLiteral("Экономист по ценам");
    QString DirTit = QStringLiteral("УТВЕРЖДАЮ: Директор");

    // The default caption of a key of the list above; empty for another key.
    QString defaultFor(const QString &key) const;
    // The stored captions, each with its default.
    static CardCaptions read();
};

// The organisation and the people who sign (section Calc, all empty by default: an empty one
// leaves a line to fill in by hand).
struct CardRequisites
{
    QString OrgName;
    QString OrgOKPO;
    QString DirName;
    QString ZavName;
    QString EconName;

    static QStringList keys();
    static CardRequisites read();
};

// The unit price recalculation as the settings choose it: bReCalcPrice and lCodeReCalc of
// section Calc. A store that has never held them starts with the recalculation on and the unit
// «кг» of the units table (when it has one); a stored choice is kept.
struct RecalcChoice
{
    bool on = false;
    int unitId = 0;
};
RecalcChoice readRecalcChoice(QSqlDatabase db);
// The ID of the first unit «кг» of the units table; 0 when there is none.
int kilogramUnitId(QSqlDatabase db);
// The stored text of bReCalcPrice and lCodeReCalc, with the defaults of a fresh store.
QString recalcFlagText();
QString recalcUnitText(QSqlDatabase db);

// The unit cards print in: the recalculation unit when the recalculation is in force and its
// ID names exactly one row of the units table, else grams. A unit whose Koef is empty counts as
// the base unit; one whose Koef is 0 or less cannot divide: grams, and *problem says why.
CardUnit readCardUnit(QSqlDatabase db, QString *problem = nullptr);

struct CardSettings
{
    CardCaptions captions;
    CardRequisites requisites;
    CardUnit unit = CardUnit::grams();
    QString unitProblem; // why the chosen unit could not be used; empty when none
};

// Everything above, the units read from `db` (the main database).
CardSettings readCardSettings(QSqlDatabase db);
// The same from the main database of the program (connection 1).
CardSettings readCardSettings();

} // namespace costing
