#include "costing/CardNumbers.h"

#include "data/Cursor.h"
#include "data/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace costing {

namespace {

// A text bound as a text: a null QString would bind NULL, which no row ever equals.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// Runs `sql` (with %1 for the table) over the bound values; false with the engine's reason.
bool run(QSqlQuery &q, const char *sql, const QVariantList &values, QString *error)
{
    q.prepare(QString::fromLatin1(sql).arg(data::quoteIdent(data::cardNumbersTable())));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// The number of the card `key`; 0 when it has none yet.
std::optional<int> findNumber(QSqlDatabase &db, const QVariantList &key, QString *error)
{
    QSqlQuery q(db);
    if (!run(q, "SELECT \"ID\" FROM %1 WHERE \"Date\" = ? AND \"ID_Real\" = ? AND \"NameBl\" = ? AND \"Out\" = ?",
             key, error))
        return std::nullopt;
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

std::optional<int> cardNumber(QSqlDatabase db, const CardKey &key, QString *error)
{
    const QVariantList values{textValue(key.date.toString(QStringLiteral("dd.MM.yyyy"))), key.pointOfSale,
                              textValue(key.dishName), textValue(key.output)};
    const std::optional<int> known = findNumber(db, values, error);
    if (!known || *known > 0)
        return known;
    // Two programs writing the same card at once both end with the row one of them added.
    QSqlQuery insert(db);
    if (!run(insert, "INSERT INTO %1 (\"Date\", \"ID_Real\", \"NameBl\", \"Out\") VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING",
             values, error))
        return std::nullopt;
    const std::optional<int> given = findNumber(db, values, error);
    if (given && *given == 0) {
        if (error)
            *error = QStringLiteral("номер не сохранился");
        return std::nullopt;
    }
    return given;
}

CardNumberBatch::CardNumberBatch(QSqlDatabase db) : m_db(std::move(db))
{
    // Within a transaction of its own nothing reaches the file before commit(); where none can
    // begin (one is open already), numbers are kept as they are given.
    m_open = m_db.isOpen() && m_db.transaction();
}

CardNumberBatch::~CardNumberBatch()
{
    if (m_open)
        m_db.rollback();
}

void CardNumberBatch::commit()
{
    if (m_open && !m_db.commit())
        m_db.rollback();
    m_open = false;
}

} // namespace costing
