// The demo data root a new user starts with: enough real dishes, every one of them priced,
// recipe text encoded with the offset stored beside it, units that agree with the quantities.
#include "catalogue/UnitPriceLookup.h"
#include "cli/CliPaths.h"
#include "cli/DataRootCommands.h"
#include "cli/DemoContent.h"
#include "data/DataStore.h"
#include "data/SqlIdentifier.h"
#include "fixtures/TestEnv.h"
#include "shell/RecipeText.h"
#include "shell/SettingsStore.h"
#include "shell/TextHelpers.h"
#include "SqliteProbe.h"

#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds one demo data root for the whole suite and checks its content through raw SQL and through
// the program's own price lookup. SetUpTestSuite writes the root and readDishes decodes the recipe
// tables into Dish and Line values, which the tests share through static members and only read.
// From there the checks follow the links between the databases: recipe line to product by code,
// product to delivery row, delivery row to unit, and finally the cost of a portion. The offset
// test builds a second root of its own.
struct Line
{
    int code = 0;
    double brutto = 0;
    double netto = 0;
    QString shortName;
    QString fullName;
};

// Filled in two steps by readDishes: the header row gives base, name and output, and the product
// rows append lines later. headerRows stays 0 when the header has no output or its l13 is not the
// encoded "0", which a test then reports.
struct Dish
{
    QString base;
    QString name;
    QString output;
    int headerRows = 0;
    QList<Line> lines;
};

// A recipe-table number: decimal point, read whatever the locale.
double recipeNumber(const QString &text, bool *ok)
{
    return text.toDouble(ok); // QString::toDouble always reads the C locale
}

class Demo : public ::testing::Test
{
protected:
    // Runs once before the first test, because building the root for each test would repeat the
    // same work. The date is fixed, so the data does not depend on the day of the run. If creation
    // fails, s_dishes stays empty.
    static void SetUpTestSuite()
    {
        testenv::resetProcess();
        s_tmp = new QTemporaryDir();
        s_root = s_tmp->path() + u"/demo"_s;
        const cli::WriteResult r = cli::createDemoDataRoot(data::DataRoot::at(s_root), cli::demo::kDefaultCodeOffset,
                                                           QDate(2026, 1, 15));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        s_dishes = readDishes();
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the folder from disk, so this must wait until the last
        // test has finished with it.
        delete s_tmp;
        s_tmp = nullptr;
    }
    void SetUp() override { testenv::resetProcess(); }

    static QString db(const QString &file) { return s_root + u"/DB/"_s + file; }

    // Null becomes an empty string, while text that cannot be decoded becomes a visible marker.
    // The marker is not a number and matches no product name, so the fault surfaces in a later
    // check instead of passing as an empty field.
    static QString decode(const QVariant &v, int offset)
    {
        if (v.isNull())
            return QString();
        const std::optional<QString> t = shell::decodeRecipeText(v.toString(), offset);
        return t.value_or(u"<не декодируется>"_s);
    }

    // Reads each base twice, headers first and product lines second, so a line finds its dish even
    // if it is stored before the header. Checks in here use EXPECT because ASSERT works only in
    // functions returning void.
    static QList<Dish> readDishes()
    {
        clitest::Probe bl(db(u"bl_base.sqlite"_s));
        const int k = bl.scalar(u"SELECT CodeOffset FROM Install"_s).toInt();
        // Row markers are encoded once with the stored offset and compared with the raw cells, so
        // rows can be sorted out without decoding them.
        const QString bld = shell::encodeRecipeText(u"bld"_s, k);
        const QString pro = shell::encodeRecipeText(u"pro"_s, k);
        const QString zero = shell::encodeRecipeText(u"0"_s, k);
        QList<Dish> dishes;
        for (const QVariantList &base : bl.rows(u"SELECT BD_Name, BD_Table FROM Base_ID"_s)) {
            const QString table = data::quoteIdent(base[1].toString());
            // Maps the still encoded name to an index in dishes. The map is new for each base, so
            // equal names in two bases stay apart, and an index stays valid while the list grows,
            // which a pointer would not.
            QMap<QString, qsizetype> byName;
            for (const QVariantList &r : bl.rows(u"SELECT l1, l2, l13, l15 FROM %1 ORDER BY rowid"_s.arg(table))) {
                if (!r[3].toString().contains(bld))
                    continue;
                Dish d;
                d.base = base[0].toString();
                d.name = decode(r[0], k);
                if (r[2].toString() == zero && !r[1].toString().isEmpty()) {
                    d.output = decode(r[1], k);
                    d.headerRows = 1;
                }
                // The size before the append is the index the new dish is about to get. A repeated
                // name would overwrite the entry and send the lines to the later dish.
                byName.insert(r[0].toString(), dishes.size());
                dishes.append(d);
            }
            for (const QVariantList &r : bl.rows(
                     u"SELECT l1, l14, l17, l18, l20, l21, l15 FROM %1 ORDER BY rowid"_s.arg(table))) {
                if (!r[6].toString().startsWith(pro))
                    continue;
                Line line;
                bool ok1 = false, ok2 = false, ok3 = false;
                line.code = decode(r[1], k).toInt(&ok1);
                line.brutto = recipeNumber(decode(r[2], k), &ok2);
                line.netto = recipeNumber(decode(r[3], k), &ok3);
                EXPECT_TRUE(ok1 && ok2 && ok3) << decode(r[0], k).toStdString();
                line.shortName = decode(r[4], k);
                line.fullName = decode(r[5], k);
                const auto it = byName.find(r[0].toString());
                EXPECT_NE(it, byName.end()) << "a product line without its dish: " << decode(r[0], k).toStdString();
                if (it != byName.end())
                    dishes[*it].lines.append(line);
            }
        }
        return dishes;
    }

    static inline QTemporaryDir *s_tmp = nullptr;
    static inline QString s_root;
    static inline QList<Dish> s_dishes;
};

TEST_F(Demo, HoldsTwoBasesOfAtLeastTwentyFiveDishesWithFiveToFifteenLines)
{
    clitest::Probe bl(db(u"bl_base.sqlite"_s));
    EXPECT_EQ(bl.scalar(u"SELECT COUNT(*) FROM Base_ID"_s).toInt(), 2);
    ASSERT_GE(s_dishes.size(), 25);

    QSet<QString> names;
    for (const Dish &d : s_dishes) {
        const std::string what = d.name.toStdString();
        // The key joins base and name, so the same dish name may appear in both bases but not
        // twice in one.
        EXPECT_FALSE(names.contains(d.base + u'/' + d.name)) << "twice: " << what;
        names.insert(d.base + u'/' + d.name);
        EXPECT_EQ(d.headerRows, 1) << what;
        EXPECT_GE(d.lines.size(), 5) << what;
        EXPECT_LE(d.lines.size(), 15) << what;
        for (const Line &l : d.lines) {
            EXPECT_GT(l.netto, 0.0) << what << " " << l.code;
            EXPECT_GE(l.brutto, l.netto) << what << " " << l.code;
        }
    }
}

TEST_F(Demo, EveryOutputSumsFromItsParts)
{
    bool multiPart = false;
    for (const Dish &d : s_dishes) {
        const std::optional<double> sum = shell::sumParts(d.output);
        // Stops the test before *sum is read from an empty optional.
        ASSERT_TRUE(sum.has_value()) << d.name.toStdString() << " [" << d.output.toStdString() << "]";
        EXPECT_GE(*sum, 100.0) << d.name.toStdString();
        multiPart = multiPart || d.output.contains(u'/');
    }
    EXPECT_TRUE(multiPart);
}

TEST_F(Demo, RecipeTextIsEncodedWithTheStoredNonZeroOffset)
{
    clitest::Probe bl(db(u"bl_base.sqlite"_s));
    // The single stored offset must be the default one, and the checks below use it to decode.
    EXPECT_EQ(bl.rows(u"SELECT CodeOffset FROM Install"_s), (QList<QVariantList>{{cli::demo::kDefaultCodeOffset}}));

    const QString table = data::quoteIdent(bl.scalar(u"SELECT BD_Table FROM Base_ID"_s).toString());
    const QString stored = bl.scalar(u"SELECT l1 FROM %1 ORDER BY rowid LIMIT 1"_s.arg(table)).toString();
    const QString name = cli::demo::recipeBases().first().recipes.first().name;
    EXPECT_EQ(shell::decodeRecipeText(stored, cli::demo::kDefaultCodeOffset), name);
    // Decoding with 0 must fail or give other text. If the default offset were 0, both decodings
    // would agree and this line would fail.
    EXPECT_NE(shell::decodeRecipeText(stored, 0).value_or(QString()), name);
    // Each character is stored as four, so a name of 5 characters takes 20.
    EXPECT_EQ(stored.size(), 4 * name.size());
}

TEST_F(Demo, EveryRecipeProductHasExactlyOneDeliveryRowInAUnitOfItsGrams)
{
    clitest::Probe main(db(u"db101.sqlite"_s));
    clitest::Probe prod(db(u"db011.sqlite"_s));
    for (const Dish &d : s_dishes) {
        for (const Line &l : d.lines) {
            const std::string what = d.name.toStdString() + " / " + l.fullName.toStdString();
            // Exactly one product row per code, and its two names must equal those repeated in the
            // recipe line, so the databases cannot drift apart.
            const QList<QVariantList> p = prod.rows(u"SELECT Имя, Имя2 FROM dt010 WHERE Код = ?"_s, {l.code});
            ASSERT_EQ(p.size(), 1) << what;
            EXPECT_EQ(p[0][0].toString(), l.shortName) << what;
            EXPECT_EQ(p[0][1].toString(), l.fullName) << what;

            // ID_Sel > 0 selects deliveries and leaves out the rules of the points of sale. The
            // inner join drops a delivery whose unit does not exist, so a broken unit reference
            // shows up as a count of 0.
            const QList<QVariantList> rows = main.rows(
                u"SELECT u.Pref, u.Koef, r.Price FROM dt102 r JOIN dt105 u ON u.ID = r.EdI "
                u"WHERE r.KodProd = ? AND r.ID_Sel > 0"_s,
                {l.code});
            ASSERT_EQ(rows.size(), 1) << what;
            // Recipe quantities are grams: a price per kg or l needs 0.001, per g or ml needs 1.
            const QString pref = rows[0][0].toString();
            const double koef = rows[0][1].toDouble();
            // With 0.001 a price of 40 per кг becomes 0.04 per gram. A product sold by the piece
            // (шт) may not be used by a recipe, since its price cannot be applied to grams.
            const QMap<QString, double> gramUnits = {{u"кг"_s, 0.001}, {u"л"_s, 0.001}, {u"г"_s, 1.0}, {u"мл"_s, 1.0}};
            ASSERT_TRUE(gramUnits.contains(pref)) << what << " in " << pref.toStdString();
            EXPECT_DOUBLE_EQ(koef, gramUnits.value(pref)) << what;
            EXPECT_GT(rows[0][2].toDouble(), 0.0) << what;
        }
    }
}

TEST_F(Demo, ThreePointsOfSaleWithMarkupRulesThatNeverCountAsDeliveries)
{
    clitest::Probe main(db(u"db101.sqlite"_s));
    EXPECT_EQ(main.scalar(u"SELECT COUNT(*) FROM dt103 WHERE l1 <> ''"_s).toInt(), 3);
    EXPECT_EQ(main.scalar(u"SELECT COUNT(DISTINCT ID_Real) FROM dt102 WHERE ID_Real IN (SELECT ID FROM dt103)"_s).toInt(), 3);
    // A rule row carries a point of sale but no supplier, which is what keeps it out of the
    // delivery queries.
    EXPECT_EQ(main.scalar(u"SELECT COUNT(*) FROM dt102 WHERE ID_Real IN (SELECT ID FROM dt103) AND ID_Sel > 0"_s).toInt(), 0);
    // Looks for a second rule for the same product at the same point of sale, where it would be
    // unclear which one applies.
    EXPECT_EQ(main.scalar(u"SELECT COUNT(*) FROM (SELECT 1 FROM dt102 WHERE ID_Real > 0 "
                          u"GROUP BY ID_Real, KodProd HAVING COUNT(*) > 1)"_s).toInt(), 0);
    EXPECT_GE(main.scalar(u"SELECT COUNT(*) FROM dt101"_s).toInt(), 3);
    EXPECT_EQ(main.scalar(u"SELECT COUNT(*) FROM dt102 WHERE ID_Sel > 0 AND ID_Sel NOT IN (SELECT ID FROM dt101)"_s).toInt(), 0);
    // Five units, and rows with and without a mark-up of their own.
    EXPECT_EQ(main.rows(u"SELECT Pref FROM dt105 ORDER BY ID"_s),
              (QList<QVariantList>{{u"г"_s}, {u"кг"_s}, {u"л"_s}, {u"мл"_s}, {u"шт"_s}}));
    EXPECT_GT(main.scalar(u"SELECT COUNT(*) FROM dt102 WHERE ID_Sel > 0 AND Nac > 0"_s).toInt(), 0);
    EXPECT_GT(main.scalar(u"SELECT COUNT(*) FROM dt102 WHERE ID_Sel > 0 AND Nac IS NULL"_s).toInt(), 0);
}

TEST_F(Demo, SeasonalProductsHaveTwelveMonthlyYieldsAndAreUsedByRecipes)
{
    clitest::Probe prod(db(u"db011.sqlite"_s));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << u"Потери%1"_s.arg(m);
    // The code is selected first, so row[m] below is the yield column of month m with no shift.
    const QList<QVariantList> seasonal =
        prod.rows(u"SELECT Код, %1 FROM dt010 WHERE l72 = 1"_s.arg(months.join(u", "_s)));
    ASSERT_GE(seasonal.size(), 2);
    QSet<int> seasonalCodes;
    for (const QVariantList &row : seasonal) {
        seasonalCodes.insert(row[0].toInt());
        for (int m = 1; m <= 12; ++m) {
            EXPECT_GT(row[m].toDouble(), 0.0) << row[0].toInt() << " month " << m;
            EXPECT_LE(row[m].toDouble(), 100.0) << row[0].toInt() << " month " << m;
        }
    }
    // NULL is tested separately because in SQL a NULL passes neither IN nor NOT IN and would slip
    // through uncounted.
    EXPECT_EQ(prod.scalar(u"SELECT COUNT(*) FROM dt010 WHERE l72 IS NULL OR l72 NOT IN (0, 1)"_s).toInt(), 0);

    int used = 0;
    for (const Dish &d : s_dishes) {
        for (const Line &l : d.lines)
            used += seasonalCodes.contains(l.code) ? 1 : 0;
    }
    EXPECT_GT(used, 5);
}

TEST_F(Demo, EveryDishIsPricedAtEveryPointOfSaleByThePriceLookup)
{
    auto opened = data::DataStore::open(data::DataRoot::at(s_root));
    ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
    data::DataStore &store = *opened.value();
    const shell::SettingsStore settings;
    catalogue::UnitPriceLookup prices(store, settings);
    // A failed lookup becomes -1, so the checks for a price above 0 catch it and name the dish and
    // the product.
    auto unitPrice = [&prices](int code, int real) {
        catalogue::PriceOptions options;
        options.pointOfSaleId = real;
        return prices.unitPrice(code, options).valueOr(-1);
    };

    for (int real = 1; real <= 3; ++real) {
        for (const Dish &d : s_dishes) {
            double cost = 0;
            for (const Line &l : d.lines) {
                const double price = unitPrice(l.code, real);
                EXPECT_GT(price, 0.0) << d.name.toStdString() << " / " << l.fullName.toStdString();
                // Price per gram times gross grams: potatoes at 0.0336 with 200 g add 6.72 to the
                // portion.
                cost += price * l.brutto;
            }
            // A portion costs roubles, not thousands and not kopecks.
            EXPECT_GT(cost, 3.0) << d.name.toStdString();
            EXPECT_LT(cost, 300.0) << d.name.toStdString();
        }
    }

    // Price x row mark-up x rule of the point of sale x unit coefficient: per gram.
    const struct
    {
        int code;
        int real;
        // Worked out by hand, independent of the lookup: beef is 540 x 1.05 = 567, x 1.15 = 652.05
        // per kg, so 0.65205 per gram; milk is 78 x 1.05 x 1.10 = 90.09 per litre, so 0.09009.
        double expected;
    } cases[] = {
        {1, 1, 32 * 1.05 * 0.001},         // potatoes, no rule at the canteen
        {14, 2, 540 * 1.05 * 1.15 * 0.001}, // beef at the cafe
        {18, 3, 78 * 1.05 * 1.10 * 0.001},  // milk, per litre, at the buffet
        {44, 1, 4.5},                       // vanillin, per gram
    };
    for (const auto &c : cases) {
        const cli::demo::Product *p = cli::demo::findProduct(c.code);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(unitPrice(c.code, c.real), c.expected, 1e-9) << p->fullName.toStdString();
    }
}

TEST_F(Demo, TheOffsetOptionChangesTheEncodingAndIsStored)
{
    // A separate folder, so the root shared by the other tests keeps its default offset.
    QTemporaryDir tmp;
    const QString root = tmp.path() + u"/k5"_s;
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    cli::Io io{out, err};
    ASSERT_EQ(cli::runDemo({u"--offset"_s, u"5"_s, root}, io), cli::ExitDone) << errText.toStdString();

    clitest::Probe bl(root + u"/DB/bl_base.sqlite"_s);
    EXPECT_EQ(bl.scalar(u"SELECT CodeOffset FROM Install"_s).toInt(), 5);
    const QString table = data::quoteIdent(bl.scalar(u"SELECT BD_Table FROM Base_ID"_s).toString());
    const QString stored = bl.scalar(u"SELECT l15 FROM %1 ORDER BY rowid LIMIT 1"_s.arg(table)).toString();
    // The first stored row is a dish header, so its l15 must be the marker encoded with 5, which
    // ties the offset in Install to the one really used.
    EXPECT_EQ(stored, shell::encodeRecipeText(u"bld"_s, 5));
}

} // namespace
