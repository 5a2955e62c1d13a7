/*
 * Builds a synthetic SQLite data root from a seed and keeps finished roots in a cache folder.
 * ensureLargeRoot looks for a stamped folder and otherwise has generateLargeRoot write templates
 * and three databases into a .part folder, which is renamed last. Generated values come from
 * hashing the seed, a tag and the item's position, so the product, price, recipe and menu writers
 * agree without passing data to each other. RootFacts uses the same hash to describe the content
 * without opening a file. A change to the hash, tags or word lists changes the content and calls
 * for a new kGeneratorVersion.
 */
#include "LargeRoot.h"

#include "data/DataRoot.h"
#include "data/Schema.h"
#include "data/SqlIdentifier.h"
#include "data/Transaction.h"
#include "platform/WorkbookTemplates.h"
#include "shell/RecipeText.h"
#include "shell/TextHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <array>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// Bump when the content for given sizes changes: cached roots of older versions are not used.
constexpr int kGeneratorVersion = 1;

// Dates are stored as text, for example 01.06.2024. Such text does not sort by time, so writeMenus
// orders its rows by day number instead.
const QString kDateFormat = u"dd.MM.yyyy"_s;

// Stateless hashing: every value of the content is a function of the seed and its place, so the
// benchmarks can name a recipe or a menu date without reading the files.
std::uint64_t mix(std::uint64_t x)
{
    // This is the SplitMix64 step. Without the addition an input of 0 would stay 0 through the
    // shifts and multiplications. The arithmetic is unsigned, so overflow wraps in a defined way.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Folds the arguments in one at a time with a mix between them, so swapping a and b gives another
// value. The tag sits in the top byte of the seed word and keeps the kinds of content apart.
// Left-out arguments count as 0: h(seed, tag, a) equals h(seed, tag, a, 0, 0), so a second use of
// the same tag and item needs a non-zero b or c.
std::uint64_t h(std::uint64_t seed, std::uint64_t tag, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0)
{
    return mix(mix(mix(mix(seed ^ (tag << 56)) ^ a) ^ (b << 20)) ^ (c << 40));
}

// Uniform in [lo, hi).
double uniform(std::uint64_t x, double lo, double hi)
{
    // The shift leaves 53 bits, as many as a double holds exactly, and dividing by 2^53 gives a
    // fraction from 0 up to but not including 1.
    return lo + (hi - lo) * double(x >> 11) / double(1ULL << 53);
}

// The numbers go into the hash, so renumbering or inserting a tag in the middle changes all
// content made with the tags after it. A new tag belongs at the end.
enum Tag : std::uint64_t {
    TagProduct = 1,
    TagPrice,
    TagRule,
    TagRecipe,
    TagLine,
    TagMenu,
    TagSupplier,
};

// The length of each word list is also the modulus that picks from it, so adding or reordering
// words renames items in the generated content.
const std::array<const char16_t *, 40> kProductNouns = {
    u"Картофель", u"Морковь", u"Свёкла", u"Лук репчатый", u"Капуста белокочанная", u"Говядина",
    u"Свинина", u"Курица", u"Филе минтая", u"Масло сливочное", u"Масло подсолнечное", u"Молоко",
    u"Сметана", u"Творог", u"Сыр твёрдый", u"Яйцо куриное", u"Мука пшеничная", u"Сахар-песок",
    u"Соль поваренная", u"Рис", u"Крупа гречневая", u"Макаронные изделия", u"Томатная паста", u"Чеснок",
    u"Петрушка", u"Укроп", u"Огурцы", u"Помидоры", u"Перец сладкий", u"Кабачки",
    u"Яблоки", u"Лимоны", u"Изюм", u"Горох", u"Фасоль", u"Сливки",
    u"Кефир", u"Хлеб пшеничный", u"Дрожжи", u"Крахмал картофельный"};
const std::array<const char16_t *, 10> kQualifiers = {
    u"высший сорт", u"первый сорт", u"свежий", u"мороженый", u"фасованный",
    u"весовой", u"ГОСТ", u"охлаждённый", u"отборный", u"импортный"};
const std::array<const char16_t *, 20> kDishKinds = {
    u"Суп", u"Борщ", u"Щи", u"Салат", u"Котлета", u"Гуляш", u"Рагу", u"Каша", u"Запеканка", u"Плов",
    u"Омлет", u"Компот", u"Кисель", u"Пудинг", u"Биточки", u"Тефтели", u"Пюре", u"Жаркое", u"Солянка",
    u"Рассольник"};
const std::array<const char16_t *, 10> kDishModifiers = {
    u"из говядины", u"куриный", u"овощной", u"с рисом", u"по-домашнему", u"с грибами", u"рыбный",
    u"молочный", u"с зеленью", u"по-флотски"};
const std::array<const char16_t *, 6> kOutputs = {u"200", u"150/50", u"250", u"100", u"300", u"180/20"};

// Forty nouns serve thousands of products, so the code at the end is what makes the name unique,
// as in "Рис 42".
QString productShortName(int code, const RootSizes &s)
{
    return QString::fromUtf16(kProductNouns[h(s.seed, TagProduct, code) % kProductNouns.size()]) + u' '
        + QString::number(code);
}

QString productFullName(int code, const RootSizes &s)
{
    // The same hash as in productShortName, so both names carry the same noun. Shifting by 8 bits
    // takes the qualifier from other bits. Code 42 ends in "арт. 00042"; a code longer than five
    // digits is kept whole.
    const std::uint64_t x = h(s.seed, TagProduct, code);
    return QString::fromUtf16(kProductNouns[x % kProductNouns.size()]) + u", "_s
        + QString::fromUtf16(kQualifiers[(x >> 8) % kQualifiers.size()]) + u", арт. "_s
        + QString::number(code).rightJustified(5, u'0');
}

// Codes 3, 13, 23 and so on, exactly one in each ten. writeProducts gives these products a yield
// for each month.
bool isSeasonal(int code)
{
    return code % 10 == 3;
}

// The one delivery row of a product. writeMainTables stores it and writeMenus prices dishes from
// it.
struct Delivery
{
    int supplier = 0;
    double price = 0;
    double kol = 0;
    // The mark-up in percent. Nothing here means the price table gets NULL, while the menu price
    // counts it as 0.
    std::optional<double> nac;
    // The ID of a row in the units table, so the value must be among those writeMainTables
    // inserts.
    int edi = 1;
    int daysAgo = 0;
};

// A pure function of the code and sizes: writeMenus calls it again instead of reading the price
// table, and both get the same numbers. The fields use different bit ranges of one hash.
// s.suppliers must be at least 1, because it is a divisor.
Delivery deliveryOf(int code, const RootSizes &s)
{
    const std::uint64_t x = h(s.seed, TagPrice, code);
    Delivery d;
    d.supplier = 1 + int(x % std::uint64_t(s.suppliers));
    // Mixed again so that the price does not follow the supplier number, then rounded to two
    // decimals between 20 and 900.
    d.price = std::round(uniform(mix(x + 1), 20, 900) * 100) / 100;
    d.kol = double(5 + (x >> 20) % 200);
    // About two products in three get a mark-up, a whole percentage from 5 to 25.
    if ((x >> 30) % 3 != 0)
        d.nac = double(5 + (x >> 32) % 21);
    d.edi = (x >> 40) % 8 == 0 ? 4 : 1;
    d.daysAgo = int((x >> 44) % 700);
    return d;
}

// The yield of a seasonal product in month m (1..12): 60..95 percent.
double monthYield(int code, int m, const RootSizes &s)
{
    // The month is passed as b. It runs from 1, so it never meets the b = 0 of the product names,
    // and writeProducts uses 99 for its own draw.
    return double(60 + h(s.seed, TagProduct, code, std::uint64_t(m)) % 36);
}

struct RecipeLine
{
    int code = 0;
    double brutto = 0;
    double netto = 0;
};

// Ten significant digits without trailing zeros: 0.125 gives "0.125". The weights are at least a
// few thousandths, which this format still writes without an exponent.
QString recipeNumber(double v)
{
    return QString::number(v, 'g', 10);
}

// Rebuilds the product lines of recipe r (0-based) in base b. writeRecipes and writeMenus both
// call it, so a saved menu holds the same products and weights as the recipe. Each line draws its
// product separately, so one product may occur twice in a recipe.
std::vector<RecipeLine> recipeLines(const RootFacts &facts, int b, int r)
{
    const RootSizes &s = facts.sizes();
    const int n = facts.recipeLineCount(b, r);
    std::vector<RecipeLine> lines;
    lines.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        const std::uint64_t x = h(s.seed, TagLine, std::uint64_t(b), std::uint64_t(r), std::uint64_t(k));
        RecipeLine l;
        l.code = 1 + int(x % std::uint64_t(s.products));
        l.brutto = std::round(uniform(mix(x), 0.005, 0.2) * 1000) / 1000;
        // The factor is at most 1 and brutto already has three decimals, so netto never exceeds
        // brutto after rounding. For example 0.1 with factor 0.85 gives 0.085.
        l.netto = std::round(l.brutto * uniform(mix(x + 7), 0.7, 1.0) * 1000) / 1000;
        lines.push_back(l);
    }
    return lines;
}

// The last argument 1 separates this draw from the recipe name, which uses 0, and from the line
// count, which uses 2.
QString recipeOutput(const RootSizes &s, int b, int r)
{
    return QString::fromUtf16(kOutputs[h(s.seed, TagRecipe, std::uint64_t(b), std::uint64_t(r), 1) % kOutputs.size()]);
}

// Inserts rows into one table through one prepared statement.
class Inserter
{
public:
    Inserter(QSqlDatabase db, const QString &table, const QStringList &columns) : m_query(db), m_table(table)
    {
        // Identifiers cannot be bound as parameters, so the names are quoted into the text and
        // only the values get placeholders.
        QStringList quoted, marks;
        for (const QString &c : columns) {
            quoted << data::quoteIdent(c);
            marks << u"?"_s;
        }
        m_ok = m_query.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(data::quoteIdent(table), quoted.join(u", "_s),
                                                                        marks.join(u", "_s)));
        if (!m_ok)
            m_error = m_query.lastError().text();
    }

    // Values are bound by position, so they must come in the order and number of the constructor's
    // columns. The first failure, including one in prepare, sticks: later calls return false
    // without running and error() still names the original cause.
    bool insert(const QVariantList &values)
    {
        if (!m_ok)
            return false;
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query.bindValue(int(i), values[i]);
        m_ok = m_query.exec();
        if (!m_ok)
            m_error = m_query.lastError().text();
        return m_ok;
    }
    QString error() const { return u"%1: %2"_s.arg(m_table, m_error); }

private:
    QSqlQuery m_query;
    QString m_table;
    QString m_error;
    bool m_ok = false;
};

// Runs one statement that needs no values. The message starts with the first 80 characters of the
// SQL, enough to tell which statement failed; error must not be null.
bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        *error = sql.left(80) + u": "_s + q.lastError().text();
        return false;
    }
    return true;
}


// A connection of the generator's own, closed when it goes out of scope.
class OwnConnection
{
public:
    // The random name keeps this connection apart from others in Qt's process-wide registry, so
    // several can exist at once.
    explicit OwnConnection(const QString &path)
        : m_name(u"bench-gen-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        m_db.setDatabaseName(path);
    }
    ~OwnConnection()
    {
        // The order matters: Qt warns that a connection is still in use if removeDatabase runs
        // while a handle to it exists. The member is therefore emptied first, and queries made on
        // db() must be gone before this object.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    bool open(QString *error)
    {
        if (!m_db.open()) {
            *error = m_db.lastError().text();
            return false;
        }
        // Bulk writing: no journal, no syncs, a large page cache.
        return exec(m_db, u"PRAGMA journal_mode = OFF"_s, error) && exec(m_db, u"PRAGMA synchronous = OFF"_s, error)
            && exec(m_db, u"PRAGMA cache_size = -400000"_s, error) && exec(m_db, u"PRAGMA temp_store = MEMORY"_s, error);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

void say(void (*log)(const QString &), const QString &text)
{
    if (log)
        log(text);
}

// Writes one row per product with 29 values: five fixed columns, twelve loss names and twelve loss
// values. The columns are built in that order, and the row must be put together in the same one.
bool writeProducts(QSqlDatabase &db, const RootSizes &s, const data::TableNames &names, QString *error)
{
    QStringList columns = {u"Код"_s, u"Имя"_s, u"Имя2"_s, u"Out"_s, u"l72"_s};
    for (int i = 1; i <= 12; ++i)
        columns << u"Список"_s + QString::number(i);
    for (int i = 1; i <= 12; ++i)
        columns << u"Потери"_s + QString::number(i);
    static const std::array<const char16_t *, 4> variantNames = {u"Очистка", u"Нарезка", u"Бланширование",
                                                                 u"Разделка"};
    return data::inTransaction(db, error, [&] {
        Inserter rows(db, names.products, columns);
        // Null variants with a type are bound as SQL NULL, so unused slots stay empty rather than
        // holding "" or 0.
        const QVariant noText(QMetaType(QMetaType::QString));
        const QVariant noNumber(QMetaType(QMetaType::Double));
        for (int code = 1; code <= s.products; ++code) {
            const std::uint64_t x = h(s.seed, TagProduct, code, 99);
            QVariantList lossNames(12, noText);
            QVariantList lossValues(12, noNumber);
            const bool seasonal = isSeasonal(code);
            // A seasonal product fills all twelve values, one per month, and leaves the names
            // NULL. About a third of the others get one to three named losses from the first slot
            // on, and the rest get none.
            if (seasonal) {
                for (int m = 1; m <= 12; ++m)
                    lossValues[m - 1] = monthYield(code, m, s);
            } else if (x % 3 == 0) {
                const int n = 1 + int((x >> 8) % 3);
                for (int v = 0; v < n; ++v) {
                    lossNames[v] = QString::fromUtf16(variantNames[size_t(v)]);
                    // Each variant reads the hash four bits further on, at shifts 12, 16 and 20,
                    // for a value from 70 to 99.
                    lossValues[v] = double(70 + (x >> (12 + 4 * v)) % 30);
                }
            }
            QVariantList row = {code, productShortName(code, s), productFullName(code, s),
                                double(80 + x % 21), seasonal ? 1 : 0};
            row += lossNames;
            row += lossValues;
            if (!rows.insert(row)) {
                *error = rows.error();
                return false;
            }
        }
        return true;
    });
}

bool writeMainTables(QSqlDatabase &db, const RootSizes &s, const data::TableNames &names, QString *error)
{
    // A fixed day instead of the current date, so the same sizes give the same rows whenever the
    // root is made. Deliveries reach back at most 699 days from it, to 03.07.2022.
    const QDate today(2024, 6, 1);
    return data::inTransaction(db, error, [&] {
        Inserter suppliers(db, names.suppliers, {u"ID"_s, u"l1"_s, u"l2"_s});
        for (int i = 1; i <= s.suppliers; ++i) {
            const std::uint64_t x = h(s.seed, TagSupplier, i);
            if (!suppliers.insert({i, u"ООО «Поставщик %1»"_s.arg(i),
                                   x % 4 == 0 ? QVariant(u"договор № %1"_s.arg(x % 1000)) : QVariant(u""_s)})) {
                *error = suppliers.error();
                return false;
            }
        }
        Inserter units(db, names.edi, {u"ID"_s, u"Pref"_s, u"Koef"_s});
        // Deliveries refer to units 1 and 4 by these IDs, so those two must stay.
        const QList<QVariantList> unitRows = {{1, u"кг"_s, 1.0}, {2, u"г"_s, 0.001}, {3, u"л"_s, 1.0},
                                              {4, u"шт"_s, 1.0}, {5, u"уп"_s, 1.0}};
        for (const QVariantList &u : unitRows) {
            if (!units.insert(u)) {
                *error = units.error();
                return false;
            }
        }
        Inserter points(db, names.real, {u"ID"_s, u"l1"_s});
        for (int i = 1; i <= s.pointsOfSale; ++i) {
            if (!points.insert({i, u"Столовая № %1"_s.arg(i)})) {
                *error = points.error();
                return false;
            }
        }
        const QVariant noNumber(QMetaType(QMetaType::Double));
        const QVariant noInt(QMetaType(QMetaType::Int));
        Inserter prices(db, names.price,
                        {u"KodProd"_s, u"ID_Sel"_s, u"ID_Real"_s, u"Price"_s, u"Kol"_s, u"Nac"_s, u"EdI"_s, u"Date"_s});
        // Rules per product: the price table holds one delivery row per product and the rest as
        // mark-up rules, spread evenly over the products, at distinct points of sale.
        const int rules = std::max(0, s.priceRows - s.products);
        const QString ruleDate = today.toString(kDateFormat);
        for (int code = 1; code <= s.products; ++code) {
            const Delivery d = deliveryOf(code, s);
            // A delivery row has a supplier and point of sale 0. The rule rows below are the
            // reverse: supplier 0, a real point of sale, and NULL for price, quantity and unit.
            if (!prices.insert({code, d.supplier, 0, d.price, d.kol, d.nac ? QVariant(*d.nac) : noNumber, d.edi,
                                today.addDays(-d.daysAgo).toString(kDateFormat)})) {
                *error = prices.error();
                return false;
            }
            // The remainder goes to the lowest codes: 15 rules over 10 products give one each and
            // a second one to codes 1 to 5.
            const int mine = rules / s.products + (code <= rules % s.products ? 1 : 0);
            const int first = int(h(s.seed, TagRule, code) % std::uint64_t(s.pointsOfSale));
            // Starting at a hashed point and stepping by one keeps the points distinct as long as
            // k stays below their number; rules beyond that are not written. With 20 points and
            // first = 19 the rules fall on points 20 and 1.
            for (int k = 0; k < mine && k < s.pointsOfSale; ++k) {
                const double nac = double(h(s.seed, TagRule, code, std::uint64_t(k) + 1) % 30);
                if (!prices.insert({code, 0, 1 + (first + k) % s.pointsOfSale, noNumber, noNumber, nac, noInt,
                                    ruleDate})) {
                    *error = prices.error();
                    return false;
                }
            }
        }
        return true;
    });
}

// Fills the list of bases and one recipe table per base. A recipe is a header row marked "bld"
// followed by its product rows marked "pro", all carrying the same encoded name.
bool writeRecipes(QSqlDatabase &db, const RootFacts &facts, const data::TableNames &names, QString *error)
{
    const RootSizes &s = facts.sizes();
    const int k = RootFacts::codeOffset();
    auto enc = [k](const QString &text) { return shell::encodeRecipeText(text, k); };
    // Product names are encoded once: the lines of 20,000 recipes repeat them.
    std::vector<QString> shortEnc(size_t(s.products) + 1), fullEnc(size_t(s.products) + 1),
        codeEnc(size_t(s.products) + 1);
    for (int code = 1; code <= s.products; ++code) {
        shortEnc[size_t(code)] = enc(productShortName(code, s));
        fullEnc[size_t(code)] = enc(productFullName(code, s));
        codeEnc[size_t(code)] = enc(QString::number(code));
    }
    const QVariant empty(QMetaType(QMetaType::QString));
    const QString zero = enc(u"0"_s), bld = enc(u"bld"_s), pro = enc(u"pro"_s);
    // Must be given the same k that enc uses, since the stored texts are shifted by it.
    if (!data::writeCodeOffset(db, k, error))
        return false;
    return data::inTransaction(db, error, [&] {
        Inserter list(db, names.blBases, {u"BD_Name"_s, u"BD_Table"_s});
        for (int b = 1; b <= RootFacts::kBases; ++b) {
            if (!list.insert({RootFacts::baseName(b), RootFacts::baseTable(b)})) {
                *error = list.error();
                return false;
            }
            // The table has to exist before the Inserter below, whose constructor already prepares
            // a statement against it.
            if (!data::createRecipeTable(db, RootFacts::baseTable(b), error))
                return false;
            Inserter rows(db, RootFacts::baseTable(b),
                          {u"l1"_s, u"l2"_s, u"l13"_s, u"l14"_s, u"l15"_s, u"l16"_s, u"l17"_s, u"l18"_s, u"l20"_s,
                           u"l21"_s});
            // Recipes are stored in an order unrelated to their names, as a grown base is.
            for (int i = 0; i < s.recipesPerBase; ++i) {
                // 7919 is prime, so this visits each recipe exactly once unless the recipe count
                // is a multiple of 7919. With 9999 recipes the order begins 0, 7919, 5839.
                const int r = int((std::uint64_t(i) * 7919) % std::uint64_t(s.recipesPerBase));
                const QString name = enc(facts.recipeName(b, r));
                if (!rows.insert({name, enc(recipeOutput(s, b, r)), zero, empty, bld, empty, empty, empty, empty,
                                  empty})) {
                    *error = rows.error();
                    return false;
                }
                for (const RecipeLine &l : recipeLines(facts, b, r)) {
                    if (!rows.insert({name, empty, empty, codeEnc[size_t(l.code)], pro, enc(u"1"_s),
                                      enc(recipeNumber(l.brutto)), enc(recipeNumber(l.netto)),
                                      shortEnc[size_t(l.code)], fullEnc[size_t(l.code)]})) {
                        *error = rows.error();
                        return false;
                    }
                }
            }
        }
        return true;
    });
}

// The saved menus: a few dozen distinct days composed in full, then repeated over the whole
// period by one INSERT ... SELECT, in the order the days were saved.
bool writeMenus(QSqlDatabase &db, const RootFacts &facts, const data::TableNames &names, QString *error)
{
    const RootSizes &s = facts.sizes();
    // A root with fewer than 35 days makes only as many templates as it has days.
    const int templates = std::min(35, s.days);
    // For each base, the recipes with exactly linesPerDish lines; index 0 is unused because bases
    // count from 1. Drawing dishes only from these pools gives each dish the same number of rows,
    // which RootSizes::menuRows() relies on.
    std::vector<std::vector<int>> twelve(RootFacts::kBases + 1);
    for (int b = 1; b <= RootFacts::kBases; ++b) {
        for (int r = 0; r < s.recipesPerBase; ++r) {
            if (facts.recipeLineCount(b, r) == s.linesPerDish)
                twelve[size_t(b)].push_back(r);
        }
        // Line counts run from 8 to 16, so a linesPerDish outside that range always ends here, and
        // a very small base may too. Stopping now avoids a modulo by zero when a dish is drawn.
        if (twelve[size_t(b)].empty()) {
            *error = u"no recipe of %1 lines"_s.arg(s.linesPerDish);
            return false;
        }
    }
    const QStringList variants = RootFacts::variantNames();
    return data::inTransaction(db, error, [&] {
        // The temporary tables exist only on this connection. tmpl holds the composed days, days
        // maps each day to a template, and the index on (t, ord) finds a template's rows in order.
        if (!exec(db,
                  u"CREATE TEMP TABLE tmpl (t INTEGER, ord INTEGER, NameMenu TEXT, BaseName TEXT, NameBl TEXT, "
                  "Out REAL, Kol REAL, KodProd INTEGER, Price REAL, Brutto REAL, Netto REAL, SN TEXT, FN TEXT, "
                  "NumBl INTEGER)"_s,
                  error)
            || !exec(db, u"CREATE INDEX temp.ix_tmpl ON tmpl (t, ord)"_s, error)
            || !exec(db, u"CREATE TEMP TABLE days (n INTEGER PRIMARY KEY, Date TEXT, ID_Real INTEGER, t INTEGER)"_s,
                     error))
            return false;
        Inserter tmpl(db, u"tmpl"_s,
                      {u"t"_s, u"ord"_s, u"NameMenu"_s, u"BaseName"_s, u"NameBl"_s, u"Out"_s, u"Kol"_s, u"KodProd"_s,
                       u"Price"_s, u"Brutto"_s, u"Netto"_s, u"SN"_s, u"FN"_s, u"NumBl"_s});
        for (int t = 0; t < templates; ++t) {
            // Counts on through all variants and dishes of a template, so that ordering by it
            // restores the order in which the rows were composed.
            int ord = 0;
            for (int v = 0; v < s.variants; ++v) {
                for (int j = 1; j <= s.dishesPerVariant; ++j) {
                    // Neighbouring dishes alternate between the two bases, and the variant shifts
                    // the start: dish 1 comes from base 2 in the first variant and from base 1 in
                    // the second.
                    const int b = 1 + (j + v) % RootFacts::kBases;
                    const std::vector<int> &pool = twelve[size_t(b)];
                    const int r = pool[h(s.seed, TagMenu, std::uint64_t(t), std::uint64_t(v), std::uint64_t(j)) % pool.size()];
                    const double out = shell::sumParts(recipeOutput(s, b, r)).value_or(0.0);
                    // Dishes 15, 30, 45 and 60 get 10, the others 0.
                    const double kol = j % 15 == 0 ? 10.0 : 0.0;
                    for (const RecipeLine &l : recipeLines(facts, b, r)) {
                        const Delivery d = deliveryOf(l.code, s);
                        // Adds the mark-up in percent: a price of 100 with mark-up 20 gives 120,
                        // and a line with 0.1 brutto then costs 12.
                        const double unit = d.price * (100 + d.nac.value_or(0)) / 100;
                        // There are three variant names; a fourth variant falls back to "Меню 4".
                        if (!tmpl.insert({t, ord++, variants.value(v, u"Меню %1"_s.arg(v + 1)), RootFacts::baseName(b),
                                          facts.recipeName(b, r), out, kol, l.code, unit * l.brutto, l.brutto, l.netto,
                                          productShortName(l.code, s), productFullName(l.code, s), j})) {
                            *error = tmpl.error();
                            return false;
                        }
                    }
                }
            }
        }
        Inserter days(db, u"days"_s, {u"n"_s, u"Date"_s, u"ID_Real"_s, u"t"_s});
        for (int d = 0; d < s.days; ++d) {
            // Days share templates by hash, so two dates may hold the same dishes. The arguments
            // (d, 77, 0) never equal those of a dish draw, where the last one is at least 1.
            if (!days.insert({d, facts.menuDate(d).toString(kDateFormat), facts.menuPointOfSale(d),
                              int(h(s.seed, TagMenu, std::uint64_t(d), 77) % std::uint64_t(templates))})) {
                *error = days.error();
                return false;
            }
        }
        const QString cols = u"Date, ID_Real, NameMenu, BaseName, NameBl, Out, Kol, KodProd, Price, Brutto, Netto, "
                             "SN, FN, NumBl"_s;
        // At the full sizes this writes 1826 x 3 x 60 x 12 = 3,944,160 rows inside SQLite without
        // binding each one. Column names and the SELECT list must stay in the same order.
        return exec(db,
                    u"INSERT INTO %1 (%2) SELECT d.Date, d.ID_Real, m.NameMenu, m.BaseName, m.NameBl, m.Out, m.Kol, "
                    "m.KodProd, m.Price, m.Brutto, m.Netto, m.SN, m.FN, m.NumBl FROM days d JOIN tmpl m ON m.t = d.t "
                    "ORDER BY d.n, m.ord"_s.arg(data::quoteIdent(names.menu), cols),
                    error)
            && exec(db, u"DROP TABLE tmpl"_s, error) && exec(db, u"DROP TABLE days"_s, error);
    });
}

} // namespace

RootSizes RootSizes::full(std::uint64_t seed)
{
    RootSizes s;
    s.seed = seed;
    return s;
}

RootSizes RootSizes::tenth(std::uint64_t seed)
{
    // Points of sale, variants, dishes and lines keep their defaults, so a single day has as many
    // menu rows as in the full root.
    RootSizes s;
    s.seed = seed;
    s.products = 2000;
    s.suppliers = 20;
    s.priceRows = 6000;
    s.recipesPerBase = 1000;
    s.days = 183;
    return s;
}

RootSizes RootSizes::withProducts(int n) const
{
    RootSizes s = *this;
    s.products = n;
    s.priceRows = 3 * n;
    return s;
}

RootSizes RootSizes::withYears(int years) const
{
    RootSizes s = *this;
    // The conversion drops the fraction: 5 years give 1826 days, the same as the default, and 1
    // year gives 365.
    s.days = int(365.25 * years);
    return s;
}

// Holds every field of RootSizes, so roots with different content never share a folder. A new
// field that affects the content must be added here as well. The defaults give
// root-v1-s20240601-p20000-su200-pr60000-r20-b9999-d1826-3x60x12.
QString RootSizes::key() const
{
    return u"root-v%1-s%2-p%3-su%4-pr%5-r%6-b%7-d%8-%9x%10x%11"_s.arg(kGeneratorVersion)
        .arg(seed)
        .arg(products)
        .arg(suppliers)
        .arg(priceRows)
        .arg(pointsOfSale)
        .arg(recipesPerBase)
        .arg(days)
        .arg(variants)
        .arg(dishesPerVariant)
        .arg(linesPerDish);
}

QString RootFacts::baseName(int b)
{
    return b == 1 ? u"Сборник рецептур 1996"_s : u"Диетическое питание"_s;
}

QString RootFacts::baseTable(int b)
{
    return u"Bl_%1"_s.arg(b);
}

QStringList RootFacts::variantNames()
{
    return {u"Основное меню"_s, u"Диетическое меню"_s, u"Банкетное меню"_s};
}

// Only 200 combinations of kind and modifier exist, so the number r + 1 is what makes names unique
// within a base.
QString RootFacts::recipeName(int b, int r) const
{
    const std::uint64_t x = h(m_sizes.seed, TagRecipe, std::uint64_t(b), std::uint64_t(r));
    return QString::fromUtf16(kDishKinds[x % kDishKinds.size()]) + u' '
        + QString::fromUtf16(kDishModifiers[(x >> 8) % kDishModifiers.size()]) + u" № "_s + QString::number(r + 1);
}

int RootFacts::recipeLineCount(int b, int r) const
{
    // The remainder is 0 to 8, which gives 8 to 16 lines.
    return 8 + int(h(m_sizes.seed, TagRecipe, std::uint64_t(b), std::uint64_t(r), 2) % 9);
}

// Scans the whole base on each call, so it is better kept out of timed loops. Returns -1 when no
// recipe has that many lines. With three matches, n = 3 gives the first one again.
int RootFacts::recipeWithLines(int b, int lines, int n) const
{
    std::vector<int> found;
    for (int r = 0; r < m_sizes.recipesPerBase; ++r) {
        if (recipeLineCount(b, r) == lines)
            found.push_back(r);
    }
    if (found.empty())
        return -1;
    return found[size_t(n) % found.size()];
}

bool generateLargeRoot(const QString &dataRoot, const RootSizes &sizes, QString *error, void (*log)(const QString &))
{
    const RootFacts facts(sizes);
    const data::DataRoot defaults;
    const data::TableNames names;
    QDir root(dataRoot);
    // Refusing an existing folder keeps rows from being added to databases already there. A
    // failure further down leaves a partial folder, which the caller has to remove before trying
    // again.
    if (root.exists()) {
        *error = u"the folder exists already: "_s + dataRoot;
        return false;
    }
    if (!QDir().mkpath(dataRoot + u'/' + defaults.dbSubfolder) || !QDir().mkpath(dataRoot + u'/' + defaults.templatesSubfolder)) {
        *error = u"cannot create "_s + dataRoot;
        return false;
    }
    for (const QString &t : platform::defaultTemplateNames()) {
        if (!platform::writeDefaultTemplate(t, dataRoot + u'/' + defaults.templatesSubfolder + u'/' + t, error))
            return false;
    }
    const QString db = dataRoot + u'/' + defaults.dbSubfolder + u'/';
    QElapsedTimer timer;
    timer.start();

    {
        // Each block closes its connection before the next file is begun. The schema must be
        // created before the rows, because the writers prepare their statements against its
        // tables.
        OwnConnection c(db + defaults.files.products);
        if (!c.open(error) || !data::createSchema(c.db(), data::DbFile::Products, names, error)
            || !writeProducts(c.db(), sizes, names, error))
            return false;
    }
    say(log, u"products: %1 ms"_s.arg(timer.elapsed()));
    {
        OwnConnection c(db + defaults.files.recipeBases);
        if (!c.open(error) || !data::createSchema(c.db(), data::DbFile::BlList, names, error)
            || !writeRecipes(c.db(), facts, names, error))
            return false;
    }
    say(log, u"recipe bases: %1 ms"_s.arg(timer.elapsed()));
    {
        OwnConnection c(db + defaults.files.main);
        if (!c.open(error) || !data::createSchema(c.db(), data::DbFile::Main, names, error)
            || !writeMainTables(c.db(), sizes, names, error))
            return false;
        say(log, u"main tables: %1 ms"_s.arg(timer.elapsed()));
        // Uses the connection of the main tables, as the menu table is in the same file. Prices
        // are computed again from the hash, not read from those tables.
        if (!writeMenus(c.db(), facts, names, error))
            return false;
    }
    say(log, u"menus (%1 rows): %2 ms"_s.arg(sizes.menuRows()).arg(timer.elapsed()));
    return true;
}

std::optional<QString> ensureLargeRoot(const QString &cacheDir, const RootSizes &sizes, QString *error,
                                       void (*log)(const QString &))
{
    const QString key = sizes.key();
    const QString path = QDir(cacheDir).absoluteFilePath(key);
    const QString stamp = path + u"/stamp"_s;
    {
        // The folder counts as complete only if the stamp holds exactly this key. A missing,
        // unreadable or different stamp leads to a new build.
        QFile f(stamp);
        if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).trimmed() == key)
            return path;
    }
    // A root left half-written by an interrupted run is made again.
    const QString part = path + u".part"_s;
    // Both folders must go: generateLargeRoot refuses an existing target, and the final rename
    // needs the place to be free.
    QDir(part).removeRecursively();
    QDir(path).removeRecursively();
    say(log, u"generating %1 ..."_s.arg(path));
    if (!generateLargeRoot(part, sizes, error, log))
        return std::nullopt;
    {
        // Written after all the databases, so a stamp implies a complete build. The block closes
        // the file before the folder is renamed, since Windows may refuse to move a folder with an
        // open file in it.
        QFile f(part + u"/stamp"_s);
        if (!f.open(QIODevice::WriteOnly) || f.write(key.toUtf8()) < 0) {
            *error = u"cannot write "_s + f.fileName();
            return std::nullopt;
        }
    }
    if (!QDir().rename(part, path)) {
        *error = u"cannot move %1 into place"_s.arg(part);
        return std::nullopt;
    }
    return path;
}

// The environment variable wins over the folder set at build time; without either, a folder under
// the system's temporary directory is used. An empty variable counts as not set.
QString defaultCacheDir()
{
    const QString env = qEnvironmentVariable("SEBESTOY_BENCH_DATA");
    if (!env.isEmpty())
        return env;
#ifdef SEBESTOY_BENCH_CACHE_DIR
    return QStringLiteral(SEBESTOY_BENCH_CACHE_DIR);
#else
    return QDir::tempPath() + u"/sebestoy-bench"_s;
#endif
}

} // namespace bench
