#pragma once
// Small compositions for the costing tests: dishes with their product lines, built directly.

#include "model/Composition.h"

#include <QList>
#include <QString>

namespace costingtest {

struct Line
{
    QString product;
    double brutto = 0;
    double en = 0;
    QString code = QString(); // the product code; empty: none
};

// Adds a dish to variant m in a new slot; returns the slot number.
inline int addDish(model::Composition &c, int m, const QString &name, const QString &base,
                   const QList<Line> &lines, const QString &out = QStringLiteral("200"), double sv = 0)
{
    QList<model::DishLine> dishLines;
    for (const Line &l : lines) {
        model::DishLine line;
        line.productCode = l.code;
        line.fullName = l.product;
        line.shortName = l.product;
        line.gross = l.brutto;
        line.net = l.brutto;
        line.cost = l.en;
        line.dishName = name;
        line.output = out;
        line.recipeBaseName = base;
        dishLines.append(line);
    }
    return c.addDish(m, {name, out, sv, 0}, dishLines).value_or(0);
}

// Five lines costing 12 in total (2 + 3 + 1,5 + 4 + 1,5).
inline QList<Line> fiveLines()
{
    return {{QStringLiteral("Картофель"), 0.1, 2},
            {QStringLiteral("Морковь"), 0.05, 3},
            {QStringLiteral("Лук репчатый"), 0.03, 1.5},
            {QStringLiteral("Масло сливочное"), 0.01, 4},
            {QStringLiteral("Соль"), 0.002, 1.5}};
}

} // namespace costingtest
