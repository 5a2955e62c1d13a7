// sebestoy-cli history: a product's prices and a dish's cost by month as CSV on a small data
// root, the usage errors and refusals with their exit codes and messages.
#include "cli/CliCommand.h"
#include "cli/HistoryCommand.h"
#include "data/DataStore.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"

#include <QDate>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a small data root with one dish and three products, runs the history command on it
// in-process and compares the CSV and the messages. SetUp writes recipes, units, suppliers and
// deliveries with dates counted from the current month, and the tests build their expected text
// from the same thisMonth, so they do not depend on the day they run. The history helper puts the
// root path before the arguments under test. Successful calls are compared with the exact output,
// refused ones by exit code and part of the message.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

class HistoryCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        root = std::make_unique<testenv::TempDataRoot>(17);
        root->addRecipeBase(u"Вторые блюда"_s, u"bl_hot"_s);
        // Пюре 200: картофель 220 g, масло 10 g.
        root->addRecipeRow(u"bl_hot"_s, {{1, u"Пюре"_s}, {2, u"200"_s}, {13, u"0"_s}, {15, u"bld"_s}});
        // The lines carry the same name in column 1 as the header row above, which is what ties
        // them to the dish.
        addLine(u"1"_s, u"220"_s, u"Картофель"_s);
        addLine(u"2"_s, u"10"_s, u"Масло"_s);
        auto store = root->openStore();
        ASSERT_TRUE(store);
        // A failing statement ends only this lambda, so SetUp itself goes on, with the failure and
        // its SQL error already recorded.
        auto exec = [&](data::Database &db, const QString &sql, const QVariantList &binds = {}) {
            const auto done = db.exec(sql, binds);
            ASSERT_TRUE(done) << done.error().text.toStdString();
        };
        exec(store->productsDatabase(), u"INSERT INTO dt010 (\"Код\", \"Имя\", \"Имя2\", \"Out\", l72) VALUES "
                                        u"(1, 'Картофель', 'Картофель свежий', 100, 0), (2, 'Масло', 'Масло сливочное', 100, 0), "
                                        u"(3, 'Лук', 'Лук репчатый', 100, 0)"_s);
        data::Database &main = store->mainDatabase();
        exec(main, u"INSERT INTO dt105 (ID, Pref, Koef) VALUES (1, 'кг', 0.001)"_s);
        // The second supplier has a semicolon in its name on purpose: it is the CSV separator, so
        // the field must come out in quotes.
        exec(main, u"INSERT INTO dt101 (ID, l1) VALUES (1, 'Ферма'), (2, 'Рынок; опт')"_s);
        exec(main, u"INSERT INTO dt103 (l1) VALUES ('Столовая')"_s);
        // Картофель 40 a kilogram from the first day three months ago, 50 from the first of this
        // month; масло 100 for long.
        const QString sql = u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Price, Kol, EdI, \"Date\") VALUES (?, ?, 0, ?, 1, 1, ?)"_s;
        exec(main, sql, {1, 1, 40, dateText(thisMonth.addMonths(-3))});
        exec(main, sql, {1, 2, 50, dateText(thisMonth)});
        // Older than the twelve months in the table, so масло has a price in each of them.
        exec(main, sql, {2, 1, 100, dateText(thisMonth.addMonths(-20))});
    }
    void TearDown() override
    {
        // The data root goes first, while the process state it was set up in still stands.
        root.reset();
        testenv::resetProcess();
    }

    // The gross weight is stored as the net weight too, so these products have no preparation
    // loss.
    void addLine(const QString &code, const QString &gross, const QString &name)
    {
        root->addRecipeRow(u"bl_hot"_s, {{1, u"Пюре"_s}, {14, code}, {15, u"pro1"_s}, {17, gross}, {18, gross},
                                         {20, name}, {21, name}});
    }
    static QString dateText(const QDate &d) { return d.toString(u"dd.MM.yyyy"_s); }

    CliRun history(const QStringList &rest)
    {
        CliRun r;
        {
            QTextStream out(&r.out);
            QTextStream err(&r.err);
            cli::Io io{out, err};
            r.code = cli::runHistory(QStringList{root->path()} + rest, io);
        }
        return r;
    }

    // Always the first day of a month, so adding or taking away months never has to shorten the
    // day. It is set when the fixture is built and stays the same for SetUp and the test.
    const QDate thisMonth{QDate::currentDate().year(), QDate::currentDate().month(), 1};
    std::unique_ptr<testenv::TempDataRoot> root;
};

TEST_F(HistoryCommand, AProductsDeliveriesOldestFirst)
{
    const CliRun r = history({u"--product"_s, u"1"_s});
    ASSERT_EQ(r.code, cli::ExitDone) << r.err.toStdString();
    // Of the two deliveries only the newer one, at 50, carries да in the last column.
    EXPECT_EQ(r.out, u"Дата поступления;Поставщик;Цена за 1 ед.;Ед.изм.;Определяет цену\n"_s
                         + dateText(thisMonth.addMonths(-3)) + u";Ферма;40;кг;\n"_s
                         + dateText(thisMonth) + u";\"Рынок; опт\";50;кг;да\n"_s);
    EXPECT_TRUE(r.err.isEmpty());

    // A product without deliveries: the captions alone, and why.
    const CliRun none = history({u"--product"_s, u"3"_s});
    ASSERT_EQ(none.code, cli::ExitDone);
    // Still a success: the output stays valid CSV with its caption row, and the explanation goes
    // to the error stream, out of the way of the data.
    EXPECT_EQ(none.out, u"Дата поступления;Поставщик;Цена за 1 ед.;Ед.изм.;Определяет цену\n"_s);
    EXPECT_EQ(none.err, u"У продукта «Лук репчатый» (код 3) нет строк поставки.\n"_s);
}

TEST_F(HistoryCommand, ADishsCostOfAPortionMonthByMonth)
{
    const CliRun r = history({u"--dish"_s, u"Вторые блюда/Пюре@100"_s, u"--real"_s, u"Столовая"_s});
    ASSERT_EQ(r.code, cli::ExitDone) << r.err.toStdString();
    // At 100 the dish takes 110 g картофель (4,40 at 40, 5,50 at 50) and 5 g масло (0,50).
    QString expected = u"Месяц;Себестоимость 1 порции;Картофель;Масло;Без цены\n"_s;
    // Twelve rows, oldest first. The dish is stored for 200, so @100 halves its amounts: 110 g at
    // 0.05 is 5,50 and 5 g at 0.10 is 0,50, together 6,00 for the current month. The three months
    // before it give 4,40 + 0,50 = 4,90.
    for (int back = 11; back >= 0; --back) {
        const QString month = thisMonth.addMonths(-back).toString(u"MM.yyyy"_s);
        if (back == 0)
            expected += month + u";6,00;5,50;0,50;\n"_s;
        else if (back <= 3)
            expected += month + u";4,90;4,40;0,50;\n"_s;
        else
            expected += month + u";0,50;0,00;0,50;Картофель\n"_s;
    }
    EXPECT_EQ(r.out, expected);
}

TEST_F(HistoryCommand, WrongCallsAndUnknownNamesAreRefusedWithTheirReason)
{
    // One wrong call: the arguments after the root, the exit code and a piece of text that the
    // error must contain.
    struct Case
    {
        QStringList args;
        int code;
        QString message;
    };
    // Calls that are wrong in form give ExitUsage. Well-formed calls whose product, dish, base,
    // portion or point of sale cannot be resolved in the data give ExitRefused.
    const Case cases[] = {
        {{}, cli::ExitUsage, u"Не указано, что показать: --product КОД или --dish БЛЮДО."_s},
        {{u"--product"_s, u"1"_s, u"--dish"_s, u"Вторые блюда/Пюре"_s}, cli::ExitUsage,
         u"Укажите что-то одно: --product или --dish."_s},
        {{u"--product"_s, u"картофель"_s}, cli::ExitUsage, u"Неверный код продукта «картофель»"_s},
        {{u"--product"_s, u"1"_s, u"--real"_s, u"1"_s}, cli::ExitUsage, u"--real относится только к --dish"_s},
        {{u"--dish"_s, u"Вторые блюда/Пюре"_s}, cli::ExitUsage, u"--real"_s},
        {{u"--product"_s, u"99"_s}, cli::ExitRefused, u"Ошибка: нет продукта с кодом 99."_s},
        {{u"--dish"_s, u"Вторые блюда/Каша"_s, u"--real"_s, u"1"_s}, cli::ExitRefused,
         u"в базе рецептур «Вторые блюда» нет рецептуры «Каша»"_s},
        {{u"--dish"_s, u"Супы/Пюре"_s, u"--real"_s, u"1"_s}, cli::ExitRefused, u"нет базы рецептур"_s},
        {{u"--dish"_s, u"Вторые блюда/Пюре@много"_s, u"--real"_s, u"1"_s}, cli::ExitRefused, u"много"_s},
        {{u"--dish"_s, u"Вторые блюда/Пюре"_s, u"--real"_s, u"Кафе"_s}, cli::ExitRefused,
         u"нет точки реализации «Кафе»"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = history(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // A refused call may not print even the caption row, so a redirected file stays empty.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }

    CliRun missing;
    {
        // Calls the command directly, because the history helper would put the existing root in
        // front of the arguments.
        QTextStream out(&missing.out);
        QTextStream err(&missing.err);
        cli::Io io{out, err};
        missing.code = cli::runHistory({root->path() + u"/нет"_s, u"--product"_s, u"1"_s}, io);
    }
    EXPECT_EQ(missing.code, cli::ExitRefused);
    EXPECT_TRUE(missing.err.contains(u"корень данных не найден"_s)) << missing.err.toStdString();
}

} // namespace
