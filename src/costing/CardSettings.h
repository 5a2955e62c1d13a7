#pragma once
// What a costing card reads from the settings each time one is filled: the captions of section
// Calc and the unit price recalculation. Read into a snapshot, so that the card filler itself
// takes them as an argument (the window, the command line and the tests pass their own).

#include <QString>
#include <optional>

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

struct CardSettings
{
    CardCaptions captions;
    // The Koef every unit price is divided by; nothing when the recalculation is not in force
    // or its unit is not a single row of the units table.
    std::optional<double> recalcKoef;
};

// bReCalcPrice and lCodeReCalc of section Calc, and the unit's Koef from the units table
// (connection 1). A Koef that is empty counts as 1.
std::optional<double> readRecalcKoef();
CardSettings readCardSettings();

} // namespace costing
