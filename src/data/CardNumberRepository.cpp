#include "data/CardNumberRepository.h"

#include "data/MainDatabaseColumns.h"
#include "data/StoredValue.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

// A text bound as a text: a null QString would bind NULL, which no row ever equals.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(u""_s) : QVariant(text);
}

} // namespace

shell::Result<int> CardNumberRepository::find(const QVariantList &key)
{
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? AND %6 = ?"_s.arg(
        quoteIdent(cardNumbers::kId), m_db.table(cardNumbersTable()), quoteIdent(cardNumbers::kDate),
        quoteIdent(cardNumbers::kPointOfSaleId), quoteIdent(cardNumbers::kDishName), quoteIdent(cardNumbers::kOutput));
    auto v = m_db.scalar(sql, key);
    if (!v)
        return v.error();
    return v->isValid() ? storedInt(*v).value_or(0) : 0;
}

shell::Result<int> CardNumberRepository::numberOf(const CardNumberKey &key)
{
    const QVariantList values{textValue(key.date.toString(u"dd.MM.yyyy"_s)), key.pointOfSaleId,
                              textValue(key.dishName), textValue(key.output)};
    shell::Result<int> known = find(values);
    if (!known || *known > 0)
        return known;
    // Two programs writing the same card at once both end with the row one of them added.
    const QString insert = u"INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING"_s.arg(
        m_db.table(cardNumbersTable()), quoteIdent(cardNumbers::kDate), quoteIdent(cardNumbers::kPointOfSaleId),
        quoteIdent(cardNumbers::kDishName), quoteIdent(cardNumbers::kOutput));
    if (auto added = m_db.exec(insert, values); !added)
        return added.error();
    shell::Result<int> given = find(values);
    if (given && *given == 0)
        return m_db.failure(u"номер не сохранился"_s);
    return given;
}

} // namespace data
