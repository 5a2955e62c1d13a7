#pragma once
// A small data root for the menu tests: two recipe bases, products (one seasonal), delivery
// prices in roubles per kilogram with the gram coefficient, three points of sale; opened as the
// program opens it, with the settings beside it.

#include "catalogue/UnitPriceLookup.h"
#include "data/DataStore.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "menu/AddDish.h"
#include "shell/SettingsStore.h"

#include <QDate>
#include <gtest/gtest.h>
#include <QMap>
#include <memory>

namespace menutest {

inline const QString kSoupBase = QStringLiteral("Первые блюда");
inline const QString kSoupTable = QStringLiteral("bl_soups");
inline const QString kHotBase = QStringLiteral("Вторые блюда");
inline const QString kHotTable = QStringLiteral("bl_hot");
inline const QString kSoup = QStringLiteral("Суп картофельный");
inline const QStringList kVariants{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                                   QStringLiteral("Банкетное меню")};

class MenuData
{
public:
    explicit MenuData(int offset = 17)
    {
        testenv::resetProcess();
        settings = std::make_unique<shell::SettingsStore>();
        settings->setMenuVariantNames(kVariants);
        root = std::make_unique<testenv::TempDataRoot>(offset);
        root->addRecipeBase(kSoupBase, kSoupTable);
        root->addRecipeBase(kHotBase, kHotTable);
        store = root->openStore();
        prices = std::make_unique<catalogue::UnitPriceLookup>(*store, *settings);

        // Units: 1 = кг priced per kilogram, the recipe counts grams.
        main(u"INSERT INTO dt105 (ID, Pref, Koef) VALUES (1, 'кг', 0.001)");
        // Points of sale in stored order Буфет, Столовая, Кафе.
        for (const char16_t *name : {u"Буфет", u"Столовая", u"Кафе"})
            main(u"INSERT INTO dt103 (l1) VALUES (?)", {QString::fromUtf16(name)});
        main(u"INSERT INTO dt101 (l1) VALUES ('Поставщик')");

        addProduct(1, QStringLiteral("Картофель"), 50);  // 0,05 a gram
        addProduct(2, QStringLiteral("Морковь"), 100);   // 0,1 a gram
        addProduct(3, QStringLiteral("Лук"), 20);        // 0,02 a gram
        addProduct(4, QStringLiteral("Капуста"), 40);    // seasonal, see seasonalYield()

        // Суп картофельный 150/50: картофель 100/80 gross/net, морковь 40/30.
        addRecipe(kSoupTable, kSoup, QStringLiteral("150/50"),
                  {{QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("80"), QStringLiteral("Картофель")},
                   {QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("30"), QStringLiteral("Морковь")}});
        addRecipe(kSoupTable, QStringLiteral("Борщ"), QStringLiteral("250"),
                  {{QStringLiteral("4"), QStringLiteral("90"), QStringLiteral("75"), QStringLiteral("Капуста")},
                   {QStringLiteral("3"), QStringLiteral("10.5"), QStringLiteral("9"), QStringLiteral("Лук")}});
        addRecipe(kHotTable, QStringLiteral("Картофельное пюре"), QStringLiteral("200"),
                  {{QStringLiteral("1"), QStringLiteral("220"), QStringLiteral("180"), QStringLiteral("Картофель")}});
    }

    // A statement on the main database; fails the test on error.
    void main(const char16_t *sql, const QVariantList &binds = {})
    {
        const auto n = store->mainDatabase().exec(QString::fromUtf16(sql), binds);
        EXPECT_TRUE(n.ok()) << n.error().text.toStdString();
    }
    void products(const QString &sql, const QVariantList &binds = {})
    {
        const auto n = store->productsDatabase().exec(sql, binds);
        EXPECT_TRUE(n.ok()) << n.error().text.toStdString();
    }

    // A product with one delivery row: `pricePerKg` roubles a kilogram.
    void addProduct(int code, const QString &name, double pricePerKg)
    {
        products(QStringLiteral("INSERT INTO dt010 (\"Код\", \"Имя\", \"Имя2\", \"Out\", l72) VALUES (?, ?, ?, 100, 0)"),
                 {code, name, name});
        main(u"INSERT INTO dt102 (KodProd, ID_Sel, Price, Kol, EdI) VALUES (?, 1, ?, 1, 1)", {code, pricePerKg});
    }

    // Marks product `code` seasonal with `yield` for `month` (Null when yield < 0).
    void seasonalYield(int code, int month, double yield)
    {
        products(QStringLiteral("UPDATE dt010 SET l72 = 1, \"Потери%1\" = ? WHERE \"Код\" = ?").arg(month),
                 {yield < 0 ? QVariant() : QVariant(yield), code});
    }

    struct Row
    {
        QString code, brutto, netto, name;
    };

    // A header row and one product row per line.
    void addRecipe(const QString &table, const QString &name, const QString &out, const QList<Row> &rows)
    {
        root->addRecipeRow(table, {{1, name}, {2, out}, {13, QStringLiteral("0")}, {15, QStringLiteral("bld")}});
        for (const Row &r : rows)
            root->addRecipeRow(table, {{1, name},
                                       {14, r.code},
                                       {15, QStringLiteral("pro1")},
                                       {17, r.brutto},
                                       {18, r.netto},
                                       {20, r.name},
                                       {21, r.name + QStringLiteral(" свежий")}});
    }

    // What the add reads, over this root.
    menu::DishSources sources() { return menu::dishSources(store->recipes(), store->products(), *prices); }

    std::unique_ptr<shell::SettingsStore> settings;
    std::unique_ptr<testenv::TempDataRoot> root;
    std::unique_ptr<data::DataStore> store;
    std::unique_ptr<catalogue::UnitPriceLookup> prices;
};

// A fixed day whose month the seasonal tests set yields for.
inline QDate aJuneDay()
{
    return QDate(2024, 6, 14);
}

} // namespace menutest
