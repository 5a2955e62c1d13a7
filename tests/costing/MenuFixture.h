#pragma once
// Small compositions for the costing tests: dishes with their product lines, built directly.

#include "menu/Composition.h"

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
inline int addDish(menu::Composition &c, int m, const QString &name, const QString &base,
                   const QList<Line> &lines, const QString &out = QStringLiteral("200"), double sv = 0)
{
    const int s = c.AllocateSlot();
    model::clsProds &dish = c.dishes(m).Add().clsProds();
    dish.setFullName(name);
    dish.setShortName(name);
    dish.setOut(out);
    dish.setID(QString::number(s));
    dish.setSV(sv);
    for (const Line &l : lines) {
        model::clsProds &p = c.slot(s).Add().clsProds();
        p.setFullName(l.product);
        p.setShortName(l.product);
        p.setBrutto(l.brutto);
        p.setNetto(l.brutto);
        p.setEn(l.en);
        if (!l.code.isEmpty())
            p.setKod(l.code);
        p.setNameND(name);
        p.setOut(out);
        p.setID(base);
    }
    return s;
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
