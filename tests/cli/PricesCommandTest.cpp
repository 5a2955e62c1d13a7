// sebestoy-cli prices: a trial run that writes nothing, the import with its report, the columns
// remembered for the supplier, refusals that write nothing and usage errors, and the command in
// the built binary's list.
#include "cli/CliCommand.h"
#include "cli/PricesCommand.h"
#include "data/DataStore.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "shell/SettingsStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

std::string str(const QString &s)
{
    return s.toStdString();
}

class PricesCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        root = std::make_unique<testenv::TempDataRoot>();
        store = root->openStore();
        ASSERT_TRUE(store);
        sql(u"INSERT INTO dt105 (ID, Pref, Koef) VALUES (1, 'г', 1), (2, 'кг', 0.001), (3, 'шт', 1)"_s);
        sql(u"INSERT INTO dt101 (ID, l1) VALUES (1, 'ООО «Овощной двор»'), (2, 'Рынок')"_s);
        data::Database &products = store->productsDatabase();
        ASSERT_TRUE(products.exec(u"INSERT INTO dt010 (\"Код\", \"Имя\", \"Имя2\", \"Out\") VALUES "
                                  u"(1, 'Картофель', 'Картофель свежий', 100), (2, 'Морковь', 'Морковь столовая', 100), "
                                  u"(3, 'Свёкла', 'Свёкла столовая', 100)"_s)
                        .ok());
        sql(u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Price, Kol, Nac, EdI, \"Date\") VALUES "
            u"(1, 1, 0, 32, 300, 5, 2, '19.12.2026'), (2, 1, 0, 45, 50, NULL, 2, '19.12.2026'), "
            u"(3, 1, 0, 40, 50, NULL, 2, '19.12.2026')"_s);
        ASSERT_TRUE(files.isValid());
        // Windows-1251, ";" and decimal commas, as an accounting system exports it.
        list = writeFile(u"овощи.csv"_s, QByteArray("\xCA\xEE\xE4;\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5;"
                                                   "\xC5\xE4.;\xD6\xE5\xED\xE0\r\n"
                                                   "1;\xCA\xE0\xF0\xF2\xEE\xF4\xE5\xEB\xFC;\xEA\xE3;35,50\r\n"
                                                   ";\xEC\xEE\xF0\xEA\xEE\xE2\xFC;\xEA\xE3;45\r\n"
                                                   ";\xD1\xC2\xC5\xCA\xCB\xC0;\xEA\xE3;60\r\n"
                                                   ";\xC0\xED\xE0\xED\xE0\xF1;\xF8\xF2;250\r\n"));
    }
    void TearDown() override
    {
        store.reset();
        root.reset();
        testenv::resetProcess();
    }

    void sql(const QString &text) { ASSERT_TRUE(store->mainDatabase().exec(text).ok()) << str(text); }
    int deliveryRows() { return store->mainDatabase().scalar(u"SELECT COUNT(*) FROM dt102"_s)->toInt(); }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    CliRun prices(const QStringList &rest)
    {
        CliRun r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        cli::Io io{out, err};
        r.code = cli::runPrices(QStringList{root->path()} + rest, io);
        out.flush();
        err.flush();
        return r;
    }

    std::unique_ptr<testenv::TempDataRoot> root;
    std::unique_ptr<data::DataStore> store;
    QTemporaryDir files;
    QString list;
    const QStringList columns = {u"--code-column"_s, u"A"_s, u"--name-column"_s, u"b"_s, u"--unit-column"_s, u"3"_s,
                                 u"--price-column"_s, u"D"_s, u"--header-rows"_s, u"1"_s};
};

TEST_F(PricesCommand, ATrialRunWritesNothingAndTheImportWritesWhatItReported)
{
    const int before = deliveryRows();
    CliRun r = prices(QStringList{list, u"--supplier"_s, u"ооо «овощной двор»"_s, u"--date"_s, u"22.12.2026"_s,
                                  u"--dry-run"_s}
                      + columns);
    ASSERT_EQ(r.code, 0) << str(r.err);
    EXPECT_EQ(deliveryRows(), before);
    for (const QString &part : {u"(CSV, разделитель «;», Windows-1251)"_s,
                                u"Поставщик: ООО «Овощной двор»; дата поставки: 22.12.2026"_s,
                                u"Столбцы: код A, наименование B, цена D, единица C; строк заголовка: 1"_s,
                                u"Сопоставлено: 3 (по коду: 1, по наименованию: 2)"_s, u"Не сопоставлено: 1"_s,
                                u"строка 5: «Ананас» — нет продукта с таким наименованием"_s,
                                u"Будет записано строк поставки: 3 (пробный прогон: ничего не записано)"_s,
                                u"Цена не изменилась: 1"_s, u"из них больше чем на 30 %: 1"_s,
                                u"! строка 4: Свёкла столовая (код 3): было 40,00 за кг, стало 60,00 за кг (+50,0 %)"_s})
        EXPECT_TRUE(r.out.contains(part)) << str(part) << "\n" << str(r.out);

    r = prices(QStringList{list, u"--supplier"_s, u"ООО «Овощной двор»"_s, u"--date"_s, u"22.12.2026"_s} + columns);
    ASSERT_EQ(r.code, 0) << str(r.err);
    EXPECT_TRUE(r.out.contains(u"Записано строк поставки: 3\n"_s)) << str(r.out);
    QStringList written;
    ASSERT_TRUE(store->mainDatabase()
                    .select(u"SELECT KodProd || '|' || ID_Sel || '|' || Price || '|' || EdI || '|' || \"Date\" || '|' "
                            u"|| Kol || '|' || Nac FROM dt102 WHERE ID > 3 ORDER BY ID"_s,
                            {}, [&](const data::Database::Row &row) { written << row.text(0); })
                    .ok());
    EXPECT_EQ(str(written.join(u'\n')),
              "1|1|35.5|2|22.12.2026|0.0|5.0\n2|1|45.0|2|22.12.2026|0.0|0.0\n3|1|60.0|2|22.12.2026|0.0|0.0");
}

TEST_F(PricesCommand, ColumnsRememberedForTheSupplierAreTakenWhenNoneAreGiven)
{
    {
        shell::SettingsStore settings;
        settings.setPriceListColumns(1, {u"A"_s, u"B"_s, u"D"_s, u"C"_s, 1});
    }
    const CliRun r = prices({list, u"--supplier"_s, u"ООО «Овощной двор»"_s, u"--dry-run"_s, u"--unit-column"_s, u""_s});
    ASSERT_EQ(r.code, 0) << str(r.err);
    // The unit column given empty on the command line: units of the last deliveries.
    EXPECT_TRUE(r.out.contains(u"Столбцы: код A, наименование B, цена D; строк заголовка: 1"_s)) << str(r.out);
    EXPECT_TRUE(r.out.contains(u"Будет записано строк поставки: 3"_s)) << str(r.out);
}

TEST_F(PricesCommand, RefusalsWriteNothingAndBadCallsAreUsageErrors)
{
    const QString bad = writeFile(u"плохой.csv"_s, QByteArray("1;Картофель;кг;3O,5\n2;Морковь;кг;45\n3;Свёкла;кг;--\n"));
    struct Case
    {
        const char *what;
        QStringList args;
        int code;
        QString message;
    } cases[] = {
        {"a price that is not a number", {bad, u"--supplier"_s, u"Рынок"_s, u"--code-column"_s, u"A"_s,
                                          u"--name-column"_s, u"B"_s, u"--price-column"_s, u"D"_s},
         1, u"строка 1: цена «3O,5» — не число\nстрока 3: цена «--» — не число"_s},
        {"no such supplier", {list, u"--supplier"_s, u"Молокозавод"_s}, 1,
         u"Нет поставщика «Молокозавод». Поставщики: ООО «Овощной двор», Рынок."_s},
        {"no supplier", {list}, 2, u"Не указан параметр --supplier."_s},
        {"a bad column", {list, u"--supplier"_s, u"Рынок"_s, u"--price-column"_s, u"Ц"_s}, 2,
         u"Неверный столбец «Ц» в --price-column"_s},
        {"a bad date", {list, u"--supplier"_s, u"Рынок"_s, u"--date"_s, u"2026-12-22"_s}, 2, u"Неверная дата"_s},
        {"bad header rows", {list, u"--supplier"_s, u"Рынок"_s, u"--header-rows"_s, u"-1"_s}, 2,
         u"Неверное число строк заголовка"_s},
        {"no data root", {}, 1, u"корень данных не найден"_s},
    };
    const int before = deliveryRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CliRun r;
        if (c.args.isEmpty()) {
            QTextStream out(&r.out), err(&r.err);
            cli::Io io{out, err};
            r.code = cli::runPrices({files.filePath(u"нет"_s), list, u"--supplier"_s, u"Рынок"_s}, io);
            err.flush();
        } else {
            r = prices(c.args);
        }
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.message)) << str(r.err);
    }
    EXPECT_EQ(deliveryRows(), before);
}

TEST(PricesCommandBinary, IsListedAndExplainsItself)
{
    QTemporaryDir config;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"SEBESTOY_CONFIG_DIR"_s, config.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SEBESTOY_CLI_PATH), {u"--help"_s});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(u"prices"_s));
    p.start(QStringLiteral(SEBESTOY_CLI_PATH), {u"prices"_s, u"--help"_s});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &option : {u"--supplier ПОСТАВЩИК"_s, u"--date ДД.ММ.ГГГГ"_s, u"--dry-run"_s,
                                  u"--code-column СТОЛБЕЦ"_s, u"--name-column СТОЛБЕЦ"_s, u"--price-column СТОЛБЕЦ"_s,
                                  u"--unit-column СТОЛБЕЦ"_s, u"--header-rows N"_s})
        EXPECT_TRUE(help.contains(option)) << str(option) << "\n" << str(help);
}

} // namespace
