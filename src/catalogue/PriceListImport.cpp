/*
 * Matches the lines of a supplier's price list to products and units, compares them with that
 * supplier's present prices, and writes them as deliveries. prepare loads the lookup tables and
 * then passes each line through the matcher and resolve; pick repeats resolve for one line after
 * the user's choice. problem and report only read the resolved lines, and apply writes those that
 * have both a product and a unit. The comparison is not repeated after apply, so its report still
 * describes the change against the earlier prices.
 */
#include "catalogue/PriceListImport.h"

#include "catalogue/DeliveryHistory.h"
#include "data/DataStore.h"
#include "data/StoredValue.h"

#include <QMap>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// A unit's short name as it is compared: "Кг." is "кг".
QString unitKey(const QString &shortName)
{
    QString key = matchingKey(shortName);
    // Trimming comes last because removing a dot can uncover a blank: "кг ." becomes "кг " and
    // then "кг". A name made only of dots ends up empty, and prepare does not register empty keys.
    while (key.endsWith(u'.'))
        key.chop(1);
    return key.trimmed();
}

// The tolerance grows with the larger price but is never below 1e-9. For 250 it is 2.5e-7, so
// rounding left by the unit factors is ignored while 250 and 250.01 differ.
bool samePrice(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

} // namespace

shell::Result<data::Supplier> findSupplier(const QList<data::Supplier> &suppliers, const QString &name)
{
    // A blank name gives an empty key, which matches nothing, so it is refused even if a stored
    // supplier has a blank name.
    const QString key = matchingKey(name);
    QList<data::Supplier> found;
    for (const data::Supplier &s : suppliers) {
        if (!key.isEmpty() && matchingKey(s.name) == key)
            found.append(s);
    }
    if (found.size() == 1)
        return found.first();
    if (found.isEmpty()) {
        QStringList names;
        for (const data::Supplier &s : suppliers)
            names << s.name;
        QString text = u"Нет поставщика «%1»."_s.arg(name.trimmed());
        // The message lists at most 20 names: with 23 suppliers it gives the first 20 and "и ещё
        // 3".
        if (names.isEmpty())
            text += u" Поставщиков ещё нет: добавьте его в окне «Поставщики»."_s;
        else if (names.size() <= 20)
            text += u" Поставщики: "_s + names.join(u", "_s) + u'.';
        else
            text += u" Поставщики: "_s + names.mid(0, 20).join(u", "_s) + u" и ещё %1."_s.arg(names.size() - 20);
        return shell::Error(text, name);
    }
    return shell::Error(u"Поставщиков с названием «%1» несколько (%2): переименуйте их в окне «Поставщики»."_s.arg(
                            name.trimmed(), QString::number(found.size())),
                        name);
}

PriceListImport::PriceListImport(data::DataStore &store, ProductMatcher products, int supplierId, const QDate &date)
    : m_store(&store), m_products(std::move(products)), m_supplierId(supplierId), m_date(date)
{
}

// Each failed read ends the preparation with its error, so a caller gets either a fully resolved
// import or none. The units and the supplier's rows must be loaded before the loop over the lines,
// since resolve looks them up.
shell::Result<PriceListImport> PriceListImport::prepare(data::DataStore &store, const PriceListLines &lines,
                                                        int supplierId, const QDate &date)
{
    if (!date.isValid())
        return shell::Error(u"Не указана дата поставки."_s);
    if (supplierId <= 0)
        return shell::Error(u"Не выбран поставщик."_s);
    auto products = store.products().allNames();
    if (!products)
        return products.error();
    auto units = store.units().all();
    if (!units)
        return units.error();
    auto rows = store.deliveries().ofSupplier(supplierId);
    if (!rows)
        return rows.error();

    PriceListImport import(store, ProductMatcher(*products), supplierId, date);
    import.m_withoutPrice = lines.withoutPrice;
    import.m_withoutName = lines.withoutName;
    for (const data::Unit &u : std::as_const(*units)) {
        // When two units have the same key, the first in the list takes it; the later one is still
        // known by its id.
        const QString key = unitKey(u.shortName);
        if (!key.isEmpty() && !import.m_unitsByKey.contains(key))
            import.m_unitsByKey.insert(key, u.id);
        // m_unitNames also serves as the list of units that exist: lastUnitOf accepts a delivery's
        // unit only if its id is here.
        if (!import.m_unitNames.contains(u.id)) {
            import.m_unitNames.insert(u.id, u.shortName);
            // A missing or zero factor counts as 1, so that a price multiplied by it keeps its
            // value instead of vanishing.
            const std::optional<double> factor = data::storedNumber(u.factor);
            import.m_unitFactors.insert(u.id, factor && *factor != 0 ? *factor : 1.0);
        }
    }
    for (const data::Delivery &d : std::as_const(*rows))
        import.m_supplierRows[d.productCode].append(d);

    import.m_lines.reserve(lines.lines.size());
    for (const PriceListLine &source : lines.lines) {
        ImportLine line;
        line.source = source;
        line.match = import.m_products.match(source.code, source.name);
        // The match has to be set first, because resolve starts from the product code in it.
        if (shell::Status s = import.resolve(line); !s)
            return s.error();
        import.m_lines.append(std::move(line));
    }
    return import;
}

double PriceListImport::unitFactor(int unitId) const
{
    return m_unitFactors.value(unitId, 1.0);
}

// Looks for a unit in two steps: the supplier's current row, then the product's deliveries from
// all suppliers. Expects a line with a product whose current row resolve has already set.
shell::Result<int> PriceListImport::lastUnitOf(const ImportLine &line)
{
    if (line.current) {
        if (const std::optional<int> unit = data::storedInt(line.current->unitId); unit && m_unitNames.contains(*unit))
            return *unit;
    }
    const int code = line.match.productCode;
    // Only the second step is cached. Its answer depends on the product alone, so lines with the
    // same product share it, and a 0 is kept too, which saves reading the deliveries again.
    if (const auto it = m_lastUnits.constFind(code); it != m_lastUnits.constEnd())
        return *it;
    auto rows = m_store->deliveries().ofProduct(code);
    if (!rows)
        return rows.error();
    // The newest delivery whose unit still exists.
    QList<data::Delivery> withUnit;
    for (const data::Delivery &d : std::as_const(*rows)) {
        if (const std::optional<int> unit = data::storedInt(d.unitId); unit && m_unitNames.contains(*unit))
            withUnit.append(d);
    }
    // Rows whose unit is gone were left out above, so an older delivery with an existing unit is
    // preferred to a newer one without.
    const std::optional<data::Delivery> last = currentDelivery(withUnit);
    const int unit = last ? data::storedInt(last->unitId).value_or(0) : 0;
    m_lastUnits.insert(code, unit);
    return unit;
}

// The unit, the supplier's current row and the change of price of a line, after its product.
shell::Status PriceListImport::resolve(ImportLine &line)
{
    // pick calls this again for a line already resolved, so everything derived from the former
    // product is cleared first. A line left without a product then keeps no old unit or price.
    line.unitId = 0;
    line.current.reset();
    line.change = PriceChange::New;
    line.changePercent = 0;
    if (!line.hasProduct())
        return {};
    const auto rows = m_supplierRows.constFind(line.match.productCode);
    if (rows != m_supplierRows.constEnd())
        line.current = currentDelivery(*rows);

    // A unit named in the list but unknown gives 0 and is not replaced by the last one used: the
    // price was quoted for that unit, and another would change its meaning.
    if (!line.source.unit.isEmpty()) {
        line.unitId = m_unitsByKey.value(unitKey(line.source.unit), 0);
    } else {
        auto unit = lastUnitOf(line);
        if (!unit)
            return unit.error();
        line.unitId = *unit;
    }
    // Without an earlier row or a unit there is nothing to compare, and the line stays New with a
    // change of 0 percent.
    if (!line.current || line.unitId == 0)
        return {};

    // Compared per base unit, so that a list in grams and a delivery in kilograms agree.
    const std::optional<int> currentUnit = data::storedInt(line.current->unitId);
    // With factors 1 for kilograms and 1000 for grams, 500 per kilogram gives 500 and 0.55 per
    // gram gives 550, a rise of 10 percent. A missing price counts as 0, a missing unit as factor
    // 1.
    const double before = data::storedNumber(line.current->price).value_or(0) * unitFactor(currentUnit.value_or(0));
    const double after = line.source.price * unitFactor(line.unitId);
    if (samePrice(before, after)) {
        line.change = PriceChange::Unchanged;
    } else if (before == 0) {
        // A percentage of zero cannot be computed, so the change is flagged with NAN in its place.
        // Zero against zero never gets here, as samePrice has already made it Unchanged.
        line.change = PriceChange::Flagged;
        line.changePercent = NAN;
    } else {
        line.changePercent = (after - before) / before * 100.0;
        // The absolute value makes a fall count like a rise, and a change of exactly the limit is
        // not yet flagged.
        line.change = std::abs(line.changePercent) > kFlaggedChangePercent ? PriceChange::Flagged : PriceChange::Changed;
    }
    return {};
}

// The index counts from 0, while the message shows it from 1. An unknown product code is refused
// before the line is touched, so the earlier match survives the error.
shell::Status PriceListImport::pick(qsizetype index, int productCode)
{
    if (index < 0 || index >= m_lines.size())
        return shell::Error(u"Нет строки прайс-листа с номером %1."_s.arg(index + 1));
    ImportLine &line = m_lines[index];
    if (productCode > 0 && !m_products.product(productCode))
        return shell::Error(u"Нет продукта с кодом %1."_s.arg(productCode));
    if (productCode > 0) {
        line.match = ProductMatch{MatchKind::Picked, productCode, {}};
    } else {
        // A code of 0 or less takes back the user's choice and restores the automatic match, which
        // may again find a product.
        line.match = m_products.match(line.source.code, line.source.name);
    }
    return resolve(line);
}

// Tests the product before the unit, since a line without a product has no unit either. The index
// must be valid; it is not checked here.
QString PriceListImport::problem(qsizetype index) const
{
    const ImportLine &line = m_lines.at(index);
    if (!line.hasProduct()) {
        // Several candidates mean that the name was found but is ambiguous, so the user is given
        // the codes to choose from.
        if (!line.match.candidates.isEmpty())
            return u"несколько продуктов с таким наименованием (коды %1): выберите продукт"_s.arg(
                numbersText(line.match.candidates));
        if (!line.source.code.isEmpty() && !line.source.name.isEmpty())
            return u"нет продукта с кодом %1 или с таким наименованием"_s.arg(line.source.code);
        if (!line.source.code.isEmpty())
            return u"нет продукта с кодом %1"_s.arg(line.source.code);
        return u"нет продукта с таким наименованием"_s;
    }
    if (line.unitId == 0) {
        if (!line.source.unit.isEmpty())
            return u"нет единицы измерения «%1» в справочнике единиц"_s.arg(line.source.unit);
        return u"нет единицы измерения: в прайс-листе её нет, а поставок продукта ещё не было"_s;
    }
    return QString();
}

QString PriceListImport::unitName(int unitId) const
{
    return m_unitNames.value(unitId);
}

QString PriceListImport::productName(int productCode) const
{
    const data::ProductNames *p = m_products.product(productCode);
    if (!p)
        return QString();
    return p->fullName.trimmed().isEmpty() ? p->name : p->fullName;
}

std::optional<double> PriceListImport::currentPrice(qsizetype index) const
{
    const ImportLine &line = m_lines.at(index);
    if (!line.current)
        return std::nullopt;
    // No value means that the supplier has no current row; a row whose price cannot be read gives
    // 0, the same value resolve compares with.
    return data::storedNumber(line.current->price).value_or(0);
}

// Counts everything afresh from the lines, so it can be called before and after apply and follows
// each pick. Every written line is counted as new, unchanged or changed, so those three add up to
// toWrite.
ImportReport PriceListImport::report() const
{
    ImportReport r;
    r.lines = int(m_lines.size());
    r.withoutPrice = m_withoutPrice;
    r.withoutName = m_withoutName;
    r.written = m_written;
    QMap<int, QList<int>> linesOfProduct; // in code order, for a steady report
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const ImportLine &line = m_lines[i];
        switch (line.match.kind) {
        case MatchKind::ByCode: ++r.byCode; break;
        case MatchKind::ByName: ++r.byName; break;
        case MatchKind::Picked: ++r.picked; break;
        case MatchKind::None: ++r.unmatched; break;
        }
        if (!line.isWritten()) {
            // A skipped line that has a product can only lack its unit; the others are already
            // counted as unmatched.
            if (line.hasProduct())
                ++r.withoutUnit;
            r.skipped.append({line.source.line, line.source.code, line.source.name, problem(i)});
            continue;
        }
        ++r.toWrite;
        linesOfProduct[line.match.productCode].append(line.source.line);
        switch (line.change) {
        case PriceChange::New: ++r.newPrices; break;
        case PriceChange::Unchanged: ++r.unchanged; break;
        case PriceChange::Changed: ++r.changed; break;
        case PriceChange::Flagged:
            // Flagged lines are part of the changed ones and are also listed singly. line.current
            // can be read here because resolve compares prices only when there is such a row.
            ++r.changed;
            r.flagged.append({line.source.line, line.match.productCode, productName(line.match.productCode),
                              data::storedNumber(line.current->price).value_or(0),
                              unitName(data::storedInt(line.current->unitId).value_or(0)), line.source.price,
                              unitName(line.unitId), line.changePercent});
            break;
        }
        // Counts lines whose new row will be dated earlier than the supplier's present one.
        if (line.current && deliveryDate(*line.current) > m_date)
            ++r.olderThanCurrent;
    }
    // Products that occur on more than one written line are reported with their line numbers. Each
    // of those lines still gets its own delivery row.
    for (auto it = linesOfProduct.cbegin(); it != linesOfProduct.cend(); ++it) {
        if (it->size() > 1)
            r.repeated.append({it.key(), productName(it.key()), *it});
    }
    return r;
}

shell::Result<ImportReport> PriceListImport::apply()
{
    if (m_applied)
        return shell::Error(u"Этот прайс-лист уже записан."_s);
    QList<data::NewDelivery> rows;
    for (const ImportLine &line : std::as_const(m_lines)) {
        if (!line.isWritten())
            continue;
        data::NewDelivery row;
        row.productCode = line.match.productCode;
        row.supplierId = m_supplierId;
        row.quantity = 0;
        row.price = line.source.price;
        // The mark-up is carried over from the supplier's current row, so a new price does not
        // reset it; without such a row it starts at 0.
        row.markup = line.current ? data::storedNumber(line.current->markup).value_or(0) : 0;
        row.date = m_date;
        row.unitId = line.unitId;
        rows << row;
    }
    const shell::Status s = data::inTransaction(m_store->mainDatabase(),
                                                [&]() { return m_store->deliveries().addAll(rows); });
    if (!s)
        return s.error();
    // Set only after the transaction has succeeded, so a failed apply can be tried again while a
    // successful one cannot add the rows twice.
    m_applied = true;
    // Has to precede report, which copies this number into its result.
    m_written = int(rows.size());
    return report();
}

} // namespace catalogue
