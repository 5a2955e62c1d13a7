#pragma once
// A small kitchen for the reliability tests: one recipe base with a few recipes, their
// products priced per kilogram with the gram coefficient, two points of sale, and helpers
// to reach the files directly.

#include "data/Cursor.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "shell/AppState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace reliability {

struct RecipeLine
{
    int code = 0;
    double brutto = 0, netto = 0;
    QString product;
};

struct Recipe
{
    QString name;
    QString out; // as the header row stores it: "150/50"
    double outValue = 0;
    QList<RecipeLine> lines;
};

inline const QString kBaseName = QStringLiteral("Первые блюда");
inline const QString kBaseTable = QStringLiteral("bl_soups");
inline const QStringList kVariants = {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                                      QStringLiteral("Банкетное меню")};

// Price of one gram of product `code` (the delivery row holds it per kilogram).
inline double pricePerGram(int code)
{
    return code * 10 / 1000.0;
}

class Kitchen
{
public:
    explicit Kitchen(int offset = 17)
    {
        testenv::resetProcess();
        shell::appState().menuVariantNames = kVariants;
        root = std::make_unique<testenv::TempDataRoot>(offset);
        root->addRecipeBase(kBaseName, kBaseTable);
        root->openConnections();
        exec(data::kConnMain, QStringLiteral("INSERT INTO dt105 (ID, Pref, Koef) VALUES (1, 'кг', 0.001)"));
        exec(data::kConnMain, QStringLiteral("INSERT INTO dt103 (l1) VALUES ('Буфет')"));
        exec(data::kConnMain, QStringLiteral("INSERT INTO dt103 (l1) VALUES ('Столовая')"));
        exec(data::kConnMain, QStringLiteral("INSERT INTO dt101 (l1) VALUES ('Поставщик')"));
        const QStringList products = {QStringLiteral("Картофель"), QStringLiteral("Морковь"), QStringLiteral("Лук"),
                                      QStringLiteral("Свёкла")};
        for (int code = 1; code <= products.size(); ++code)
            addProduct(code, products[code - 1]);
    }

    void exec(int connection, const QString &sql, const QVariantList &binds = {})
    {
        root->exec(connection, sql, binds);
    }

    void addProduct(int code, const QString &name)
    {
        exec(data::kConnProducts,
             QStringLiteral("INSERT INTO dt010 (\"Код\", \"Имя\", \"Имя2\", \"Out\", l72) VALUES (?, ?, ?, 100, 0)"),
             {code, name, name});
        exec(data::kConnMain, QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, Price, Kol, EdI) VALUES (?, 1, ?, 1, 1)"),
             {code, code * 10.0});
    }

    // The header row and one row per line, as the recipe bases store them.
    void addRecipe(const Recipe &r, const QString &table = kBaseTable)
    {
        root->addRecipeRow(table, {{1, r.name}, {2, r.out}, {13, QStringLiteral("0")}, {15, QStringLiteral("bld")}});
        for (const RecipeLine &l : r.lines) {
            root->addRecipeRow(table, {{1, r.name},
                                       {14, QString::number(l.code)},
                                       {15, QStringLiteral("pro1")},
                                       {17, QString::number(l.brutto)},
                                       {18, QString::number(l.netto)},
                                       {20, l.product},
                                       {21, l.product + QStringLiteral(" свежий")}});
        }
        recipes.append(r);
    }

    // Three recipes of one, two and three lines.
    void addStandardRecipes()
    {
        addRecipe({QStringLiteral("Суп картофельный"), QStringLiteral("150/50"), 200,
                   {{1, 100, 80, QStringLiteral("Картофель")}, {2, 40, 30, QStringLiteral("Морковь")}}});
        addRecipe({QStringLiteral("Борщ"), QStringLiteral("250"), 250,
                   {{4, 90, 75, QStringLiteral("Свёкла")}, {3, 10.5, 9, QStringLiteral("Лук")},
                    {1, 50, 40, QStringLiteral("Картофель")}}});
        addRecipe({QStringLiteral("Пюре"), QStringLiteral("200"), 200, {{1, 220, 180, QStringLiteral("Картофель")}}});
    }

    std::unique_ptr<testenv::TempDataRoot> root;
    QList<Recipe> recipes;
};

} // namespace reliability
