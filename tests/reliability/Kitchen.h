#pragma once
// A small kitchen for the reliability tests: one recipe base with a few recipes, their
// products priced per kilogram with the gram coefficient, two points of sale, and helpers
// to reach the files directly.

#include "data/DataStore.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/QStringPrinter.h"
#include "fixtures/TestEnv.h"
#include "MenuCalls.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace reliability {

// Every message recorded, for failure output.
inline std::string messagesOf(const platform::RecordingDialogs &d)
{
    QStringList texts;
    for (const auto &m : d.messages)
        texts << m.title + QStringLiteral(": ") + m.text;
    return texts.join(QStringLiteral("\n---\n")).toStdString();
}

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

// Table names with quotes and SQL in them, as settings or a damaged file could give them.
inline data::TableNames hostileTableNames()
{
    data::TableNames names;
    names.blBases = QStringLiteral("Base_ID\"; DROP TABLE \"Base_ID");
    names.suppliers = QStringLiteral("dt101' OR '1'='1");
    names.products = QStringLiteral("dt010\"); DELETE FROM \"dt102");
    names.price = QStringLiteral("dt102 --");
    names.real = QStringLiteral("dt103]; DROP TABLE [dt101");
    names.nakl = QStringLiteral("dt104\"\"");
    names.menu = QStringLiteral("Menu'); DELETE FROM Menu; --");
    names.edi = QStringLiteral("dt105`");
    return names;
}

inline QString table(const QString &name)
{
    return data::quoteIdent(name);
}

struct KitchenOptions
{
    int offset = 17;
    QString baseName = kBaseName;   // the recipe base in the recipe-base list
    QString baseTable = kBaseTable; // and its recipe table
    bool hostileTableNames = false; // the files made with hostileTableNames()
};

class Kitchen
{
public:
    explicit Kitchen(const KitchenOptions &o = {}) : baseName(o.baseName), baseTable(o.baseTable)
    {
        testenv::resetProcess();
        root = std::make_unique<testenv::TempDataRoot>(o.offset, o.hostileTableNames ? hostileTableNames() : data::TableNames());
        root->addRecipeBase(baseName, baseTable);
        const data::TableNames &t = tables();
        exec(data::DbFile::Main, QStringLiteral("INSERT INTO %1 (ID, Pref, Koef) VALUES (1, 'кг', 0.001)").arg(table(t.edi)));
        exec(data::DbFile::Main, QStringLiteral("INSERT INTO %1 (l1) VALUES ('Буфет')").arg(table(t.real)));
        exec(data::DbFile::Main, QStringLiteral("INSERT INTO %1 (l1) VALUES ('Столовая')").arg(table(t.real)));
        exec(data::DbFile::Main, QStringLiteral("INSERT INTO %1 (l1) VALUES ('Поставщик')").arg(table(t.suppliers)));
        const QStringList products = {QStringLiteral("Картофель"), QStringLiteral("Морковь"), QStringLiteral("Лук"),
                                      QStringLiteral("Свёкла")};
        for (int code = 1; code <= products.size(); ++code)
            addProduct(code, products[code - 1]);
    }

    void exec(data::DbFile file, const QString &sql, const QVariantList &binds = {})
    {
        root->exec(file, sql, binds);
    }
    const data::TableNames &tables() const { return root->tables(); }

    void addProduct(int code, const QString &name)
    {
        exec(data::DbFile::Products,
             QStringLiteral("INSERT INTO %1 (\"Код\", \"Имя\", \"Имя2\", \"Out\", l72) VALUES (?, ?, ?, 100, 0)")
                 .arg(table(tables().products)),
             {code, name, name});
        exec(data::DbFile::Main,
             QStringLiteral("INSERT INTO %1 (KodProd, ID_Sel, Price, Kol, EdI) VALUES (?, 1, ?, 1, 1)").arg(table(tables().price)),
             {code, code * 10.0});
    }

    // The header row and one row per line, as the recipe bases store them.
    void addRecipe(const Recipe &r)
    {
        const QString &table = baseTable;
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

    // The data root opened as the program opens it, for the menu's work: opened on first use,
    // closed by closeStore() (before the files are looked at byte by byte or taken away).
    data::DataStore &store()
    {
        if (!m_store) {
            m_store = root->openStore();
            m_menu = std::make_unique<MenuCalls>(*m_store);
        }
        return *m_store;
    }
    MenuCalls &menu()
    {
        store();
        return *m_menu;
    }
    void closeStore()
    {
        m_menu.reset();
        m_store.reset();
    }

    QString baseName;
    QString baseTable;
    std::unique_ptr<testenv::TempDataRoot> root;
    QList<Recipe> recipes;

private:
    std::unique_ptr<data::DataStore> m_store;
    std::unique_ptr<MenuCalls> m_menu;
};

} // namespace reliability
