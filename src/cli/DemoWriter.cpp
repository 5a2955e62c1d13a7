/*
 * Fills a new data root in three steps: the main database, then the product table, then the recipe
 * bases. Each step runs in a transaction on its own database and stops at the first failed insert,
 * whose error goes back through the lambda to the caller. Rows pass through Inserter, which builds
 * the SQL once per table and binds the values by position. The steps share only the handles, table
 * names and code offset in StageDatabases. A failure in a later step comes after the earlier
 * transactions have ended, so it does not take their rows back.
 */
#include "cli/DemoWriter.h"

#include "cli/DemoContent.h"
#include "data/SqlIdentifier.h"
#include "shell/RecipeText.h"

using namespace Qt::StringLiterals;

namespace cli {

namespace {

const QString kDateFormat = u"dd.MM.yyyy"_s;

// Inserts rows into one table: column names fixed at construction, values bound per row.
class Inserter
{
public:
    // The column order given here is the order in which insert() expects its values. Two columns a
    // and b give two quoted names and "?, ?" as marks. The reference to the database is kept, so
    // it must outlive the Inserter.
    Inserter(data::Database &db, const QString &table, const QStringList &columns) : m_db(db), m_table(table)
    {
        QStringList quoted, marks;
        for (const QString &c : columns) {
            quoted << data::quoteIdent(c);
            marks << u"?"_s;
        }
        m_sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(db.table(table), quoted.join(u", "_s), marks.join(u", "_s));
    }

    // The list must hold one value per column. Failures name the table, since the same code serves
    // every table written here.
    shell::Status insert(const QVariantList &values)
    {
        if (auto id = m_db.insert(m_sql, values); !id)
            return shell::Error(u"Не удалось записать строку в таблицу %1: %2"_s.arg(m_table, id.error().text),
                                id.error().subject);
        return {};
    }

private:
    data::Database &m_db;
    QString m_table;
    QString m_sql;
};

// An absent mark-up becomes a typed null, so the column holds NULL; a 0 would read as a mark-up of
// zero percent.
QVariant nullable(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

// Quantities in recipe tables are written with a decimal point, whatever the locale.
QString recipeNumber(double v)
{
    // QString::number ignores the locale, and ten significant digits drop binary noise: 150.0
    // gives "150" and 0.1 + 0.2 gives "0.3".
    return QString::number(v, 'g', 10);
}

shell::Status writeMain(StageDatabases &dbs, const QDate &today)
{
    const data::TableNames &n = dbs.names;
    return data::inTransaction(dbs.main, [&]() -> shell::Status {
        Inserter suppliers(dbs.main, n.suppliers, {u"ID"_s, u"l1"_s, u"l2"_s});
        for (const demo::Supplier &s : demo::suppliers()) {
            if (auto written = suppliers.insert({s.id, s.name, s.comment}); !written)
                return written;
        }
        Inserter units(dbs.main, n.edi, {u"ID"_s, u"Pref"_s, u"Koef"_s});
        for (const demo::Unit &u : demo::units()) {
            if (auto written = units.insert({u.id, u.pref, u.koef}); !written)
                return written;
        }
        Inserter points(dbs.main, n.real, {u"ID"_s, u"l1"_s});
        for (const demo::PointOfSale &p : demo::pointsOfSale()) {
            if (auto written = points.insert({p.id, p.name}); !written)
                return written;
        }
        // Typed nulls for the columns that a mark-up rule leaves blank.
        const QVariant none{QMetaType(QMetaType::Double)};
        const QVariant noUnit{QMetaType(QMetaType::Int)};
        Inserter prices(dbs.main, n.price,
                        {u"KodProd"_s, u"ID_Sel"_s, u"ID_Real"_s, u"Price"_s, u"Kol"_s, u"Nac"_s, u"EdI"_s, u"Date"_s});
        // Delivery rows (one per product), then the mark-up rules by point of sale.
        for (const demo::Product &p : demo::products()) {
            // Counted back from the given day: with today 05.03.2026 and daysAgo 10 the text is
            // 23.02.2026.
            const QString date = today.addDays(-p.daysAgo).toString(kDateFormat);
            // Deliveries and rules share this table. A delivery has a supplier and 0 as point of
            // sale, while a rule below has 0 as supplier, a point of sale, a mark-up and no price,
            // quantity or unit.
            if (auto written = prices.insert({p.code, p.supplier, 0, p.price, p.kol, nullable(p.nac), p.unit, date});
                !written)
                return written;
        }
        for (const demo::MarkupRule &r : demo::markupRules()) {
            if (auto written
                = prices.insert({r.product, 0, r.pointOfSale, none, none, r.nac, noUnit, today.toString(kDateFormat)});
                !written)
                return written;
        }
        return {};
    });
}

shell::Status writeProducts(StageDatabases &dbs)
{
    // Five fixed columns, twelve names and twelve values make 29; the row below is put together in
    // the same order, so a change here needs the same change there.
    QStringList columns = {u"Код"_s, u"Имя"_s, u"Имя2"_s, u"Out"_s, u"l72"_s};
    for (int i = 1; i <= 12; ++i)
        columns << u"Список"_s + QString::number(i);
    for (int i = 1; i <= 12; ++i)
        columns << u"Потери"_s + QString::number(i);

    return data::inTransaction(dbs.products, [&]() -> shell::Status {
        Inserter rows(dbs.products, dbs.names.products, columns);
        for (const demo::Product &p : demo::products()) {
            // All slots start as NULL, so a product with neither seasonal yields nor variants gets
            // twelve empty pairs.
            QVariantList names(12, QVariant(QMetaType(QMetaType::QString)));
            QVariantList values(12, QVariant(QMetaType(QMetaType::Double)));
            int seasonal = 0;
            for (const demo::SeasonalYield &s : demo::seasonalYields()) {
                if (s.product != p.code)
                    continue;
                // The flag and the month values are set together; the names stay NULL for a
                // seasonal product.
                seasonal = 1;
                for (int m = 0; m < 12; ++m)
                    values[m] = s.months[std::size_t(m)];
            }
            for (const demo::LossVariant &v : demo::lossVariants()) {
                if (v.product == p.code) {
                    // Slots count from 1 and the lists from 0: slot 3 goes to index 2, that is to
                    // Список3 and Потери3. A slot must lie in 1 to 12.
                    names[v.slot - 1] = v.name;
                    values[v.slot - 1] = v.value;
                }
            }
            QVariantList row = {p.code, p.shortName, p.fullName, p.out, seasonal};
            row += names;
            row += values;
            if (auto written = rows.insert(row); !written)
                return written;
        }
        return {};
    });
}

shell::Status writeRecipes(StageDatabases &dbs)
{
    const int k = dbs.codeOffset;
    // Every text in a recipe row goes through this one encoder, numbers and row markers included,
    // so all are written with the same offset. Base and table names in the list of bases are
    // stored as they are.
    auto enc = [k](const QString &text) { return shell::encodeRecipeText(text, k); };
    const QVariant empty{QMetaType(QMetaType::QString)};

    return data::inTransaction(dbs.recipes, [&]() -> shell::Status {
        Inserter list(dbs.recipes, dbs.names.blBases, {u"BD_Name"_s, u"BD_Table"_s});
        for (const demo::RecipeBase &base : demo::recipeBases()) {
            if (auto written = list.insert({base.name, base.table}); !written)
                return written;
            // The table has to exist before its first row is inserted below.
            if (auto created = data::createRecipeTable(dbs.recipes, base.table); !created)
                return created;
            Inserter rows(dbs.recipes, base.table,
                          {u"l1"_s, u"l2"_s, u"l13"_s, u"l14"_s, u"l15"_s, u"l17"_s, u"l18"_s, u"l20"_s, u"l21"_s});
            for (const demo::Recipe &r : base.recipes) {
                // The dish row and its product rows repeat this encoded name, which is what ties
                // them together in the table.
                const QString name = enc(r.name);
                // The dish row carries the output.
                if (auto written = rows.insert(
                        {name, enc(r.output), enc(u"0"_s), empty, enc(u"bld"_s), empty, empty, empty, empty});
                    !written)
                    return written;
                for (const demo::RecipeLine &line : r.lines) {
                    // A recipe line holds only the product code; the names written with it come
                    // from the product table, so an unknown code ends the whole step with an
                    // error.
                    const demo::Product *p = demo::findProduct(line.product);
                    if (!p)
                        return shell::Error(
                            u"В рецептуре «%1» указан неизвестный продукт %2"_s.arg(r.name).arg(line.product));
                    if (auto written = rows.insert({name, empty, empty, enc(QString::number(p->code)), enc(u"pro"_s),
                                                    enc(recipeNumber(line.brutto)), enc(recipeNumber(line.netto)),
                                                    enc(p->shortName), enc(p->fullName)});
                        !written)
                        return written;
                }
            }
        }
        return {};
    });
}

} // namespace

shell::Status writeDemoContent(StageDatabases &dbs, const QDate &today)
{
    if (auto written = writeMain(dbs, today); !written)
        return written;
    if (auto written = writeProducts(dbs); !written)
        return written;
    return writeRecipes(dbs);
}

} // namespace cli
