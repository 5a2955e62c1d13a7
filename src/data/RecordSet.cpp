/*
 * Holds the rows of a query in memory with a current position, and writes changes to single
 * records back to their table by rowid. load() plans the source and fills m_cells row after row,
 * m_columns values to a row; for an updatable plan m_rowids holds the rowid of each row at the
 * same position. Moves and value() then need no database, while findFirst() and the writing
 * methods do. An edit runs from beginEdit() or beginAdd() through setField() to update(), and a
 * move in between drops it. Reading statements stay prepared per connection, so one result must be
 * read out before the next statement runs.
 */
#include "data/RecordSet.h"

#include "data/Cursor.h"

#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace data {

namespace {

QString noCurrentRecordText()
{
    return u"Нет текущей записи."_s;
}

bool prepareAndRun(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error)
{
    // Has to be set before the statement runs; Qt then does not cache the rows already passed, and
    // each caller here reads a result once from start to end.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

// The engine delivers Null as a typed null value; the program sees one Null.
inline QVariant normalised(const QVariant &v)
{
    return v.isNull() ? QVariant() : v;
}

// Prepared reading statements kept per connection: the windows run the same few queries over
// and over (a price and a unit per product line, the rules of a product), and preparing them
// costs more than running them. Most recently used first.
constexpr int kKeptStatements = 48;

// The query is held by pointer so that its address stays the same while entries are moved about in
// the vector; runKept() hands that address out.
struct KeptStatement
{
    QString sql;
    qsizetype binds = 0; // placeholders the statement ran with: it is reused only with as many
    std::unique_ptr<QSqlQuery> query;
};

std::map<QString, std::vector<KeptStatement>> &keptStatements()
{
    // Never destroyed: the program's connections stay open until the process ends.
    static auto *kept = new std::map<QString, std::vector<KeptStatement>>;
    return *kept;
}

// Runs a reading statement as prepareAndRun does, with a statement kept from an earlier run
// when there is one. The statement stays valid until the next call on the same connection;
// finish() it after reading.
QSqlQuery *runKept(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error)
{
    // The first use of a connection creates its empty list here.
    std::vector<KeptStatement> &list = keptStatements()[db.connectionName()];
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].sql != sql || list[i].binds != binds.size())
            continue;
        // Moves entry i to the front and shifts those before it back by one: with i = 2, A B C D
        // becomes C A B D. The order of the list is thus the order of last use.
        std::rotate(list.begin(), list.begin() + qsizetype(i), list.begin() + qsizetype(i) + 1);
        QSqlQuery *q = list.front().query.get();
        // Every placeholder gets a new value, as the old ones stay bound from the previous run.
        // The count was compared above, so none is left over.
        for (qsizetype b = 0; b < binds.size(); ++b)
            q->bindValue(int(b), binds[b]);
        if (!q->exec()) {
            *error = q->lastError().text();
            return nullptr;
        }
        return q;
    }
    auto q = std::make_unique<QSqlQuery>(db);
    if (!prepareAndRun(*q, sql, binds, error))
        return nullptr;
    // Only a statement that has run is kept; one that fails to prepare or run is destroyed with q.
    list.insert(list.begin(), KeptStatement{sql, binds.size(), std::move(q)});
    // The entry at the back is the one unused for longest. The new one is at the front, so the
    // pointer returned below is not affected.
    if (list.size() > size_t(kKeptStatements))
        list.pop_back();
    return list.front().query.get();
}

// Resets a kept statement after reading, so that it holds no read lock on the file.
class Finished
{
public:
    explicit Finished(QSqlQuery *q) : m_q(q) {}
    // finish() ends the result but leaves the statement prepared, so runKept() can run it again. A
    // null pointer, from a run that failed, is accepted, which lets callers create the guard
    // before they check.
    ~Finished()
    {
        if (m_q)
            m_q->finish();
    }
    Finished(const Finished &) = delete;
    Finished &operator=(const Finished &) = delete;

private:
    QSqlQuery *m_q;
};

// planSource of a text: a pure function of it, remembered for the texts run again and again.
SourcePlan plannedSource(const QString &source)
{
    constexpr qsizetype kKeptPlans = 256;
    static auto *plans = new QHash<QString, SourcePlan>;
    const auto it = plans->constFind(source);
    if (it != plans->constEnd())
        return *it;
    // The whole store is emptied when it reaches 256 texts, which is simpler than tracking use.
    // Plans are returned by value, so a caller's plan survives this.
    if (plans->size() >= kKeptPlans)
        plans->clear();
    return *plans->insert(source, planSource(source));
}

} // namespace

// Destroys the kept queries of one connection. Call it before that connection is closed or
// removed, since Qt expects no query to be using it by then.
void forgetKeptStatements(const QString &connectionName)
{
    keptStatements().erase(connectionName);
}

// Reads three SQLite counters in one row: total_changes() grows with rows changed through this
// connection, data_version changes when another connection commits, and schema_version changes
// with the table definitions. Equal stamps taken on the same connection therefore mean that the
// data is unchanged. Nothing is returned when they cannot be read.
std::optional<RecordSet::FileStamp> RecordSet::readStamp(const QSqlDatabase &db)
{
    QString error;
    QSqlQuery *q = runKept(db,
                           u"SELECT total_changes(), d.data_version, s.schema_version "
                           "FROM pragma_data_version AS d, pragma_schema_version AS s"_s,
                           {}, &error);
    const Finished done(q);
    if (!q || !q->next())
        return std::nullopt;
    return FileStamp{q->value(0).toLongLong(), q->value(1).toLongLong(), q->value(2).toLongLong()};
}

// Tells whether the loaded rows can stand in for running the source again. The texts must be equal
// to the letter, and neither query may have values. A write through this set also raises
// total_changes(), so after update() or deleteCurrent() the answer is false until the next load().
bool RecordSet::holdsResultOf(const QString &source, const QVariantList &binds) const
{
    if (!m_stamp || !binds.isEmpty() || !m_binds.isEmpty() || source != m_source)
        return false;
    return readStamp(m_db) == m_stamp;
}

// Puts a loaded set on its first record, or before the start when it is empty, and forgets any
// pending edit, search outcome and last inserted rowid.
void RecordSet::rewind()
{
    cancelUpdate();
    m_noMatch = false;
    m_lastInsertId = 0;
    if (m_count > 0) {
        m_at = At::Record;
        m_pos = 0;
    } else {
        m_at = At::Bof;
        m_pos = -1;
    }
}

// Replaces the set with the result of a source. An updatable plan is tried first; if it fails, the
// same text is run once more as a read-only plan, and only the error of the last attempt is
// reported.
bool RecordSet::load(const QSqlDatabase &db, const QString &source, const QVariantList &binds, QString *error)
{
    m_db = db;
    m_binds = binds;
    m_source = source;
    // Taken before reading: a commit that lands while the rows are read makes the stamp old,
    // never the rows. Only queries without values are kept for a repeat: they are the ones that
    // read whole tables; a lookup by value is cheaper to run again than to check.
    m_stamp = binds.isEmpty() ? readStamp(m_db) : std::nullopt;

    auto run = [&](const SourcePlan &plan, QString *err) {
        QSqlQuery *kept = runKept(m_db, plan.selectSql, binds, err);
        const Finished done(kept);
        if (!kept)
            return false;
        QSqlQuery &q = *kept;
        const QSqlRecord rec = q.record();
        // An updatable plan puts the rowid in result column 0. It is kept out of the fields, so
        // field 0 is then result column 1; in a read-only plan the two numbers agree.
        const int first = plan.updatable ? 1 : 0;
        // The hidden column has to be there under its own name, or the values read as rowids would
        // be something else and later writes would hit the wrong rows.
        if (plan.updatable && (rec.count() < 1 || rec.fieldName(0) != hiddenRowidColumn())) {
            *err = u"no rowid column"_s;
            return false;
        }
        m_fields.clear();
        m_fieldTables.clear();
        m_index.clear();
        // The remembered answers of fieldIndex() belong to the previous set of fields.
        m_asked.clear();
        m_columns = rec.count() - first;
        for (int c = first; c < rec.count(); ++c) {
            const QSqlField f = rec.field(c);
            const int col = c - first;
            m_fields << f.name();
            m_fieldTables << f.tableName();
            const QString lower = f.name().toLower();
            if (!m_index.contains(lower)) // equal names: the first one answers to the plain name
                m_index.insert(lower, col);
        }
        for (int col = 0; col < m_columns; ++col) {
            if (!m_fieldTables.at(col).isEmpty()) {
                // Fields of a result over several tables are also reachable as table.column.
                const QString qualified = (m_fieldTables.at(col) + u'.' + m_fields.at(col)).toLower();
                // A plain field name entered earlier keeps precedence over a qualified one.
                if (!m_index.contains(qualified))
                    m_index.insert(qualified, col);
            } else {
                // A computed column is also known by the old engine's name for it.
                const QString expr = u"expr"_s + QString::number(1000 + col);
                // The number is the column's position in the result plus 1000, so a computed
                // column in third place (col = 2) answers to expr1002.
                if (!m_index.contains(expr))
                    m_index.insert(expr, col);
            }
        }
        m_cells.clear();
        m_rowids.clear();
        m_cells.reserve(qsizetype(m_columns) * 64);
        int rows = 0;
        while (q.next()) {
            if (plan.updatable)
                m_rowids.push_back(q.value(0).toLongLong());
            for (int c = first; c < rec.count(); ++c)
                m_cells.append(normalised(q.value(c)));
            ++rows;
        }
        // next() also returns false when reading breaks off, so the error is checked before the
        // rows are taken for the complete result.
        if (q.lastError().isValid()) {
            *err = q.lastError().text();
            return false;
        }
        m_count = rows;
        return true;
    };

    SourcePlan plan = plannedSource(source);
    QString err;
    if (!run(plan, &err)) {
        if (!plan.updatable) {
            *error = err;
            return false;
        }
        // A view, a table without rowid or a text we misread: take it as it stands, read-only.
        plan = readOnlyPlan(source, u"у записей нет номера строки таблицы"_s);
        if (!run(plan, &err)) {
            *error = err;
            return false;
        }
    }
    // Everything derived from the previous table goes along with the plan. Empty m_tableColumns
    // makes the next edit read the columns of the new table.
    m_plan = plan;
    m_posIndexValid = false;
    m_posByRowid.clear();
    m_tableColumns.clear();
    rewind();
    return true;
}

// Gives the column of a field name regardless of case, or -1. The answer is remembered under the
// spelling asked for, and so is a miss.
int RecordSet::fieldIndex(const QString &name) const
{
    // The same few names are asked for on every record: each is lower-cased once.
    const auto asked = m_asked.constFind(name);
    if (asked != m_asked.constEnd())
        return *asked;
    const int col = m_index.value(name.toLower(), -1);
    m_asked.insert(name, col);
    return col;
}

void RecordSet::moveFirst()
{
    cancelUpdate();
    if (m_count == 0)
        return;
    m_at = At::Record;
    m_pos = 0;
}

void RecordSet::moveLast()
{
    cancelUpdate();
    if (m_count == 0)
        return;
    m_at = At::Record;
    m_pos = m_count - 1;
}

// Steps one record forward. It returns true when it steps past the last record as well, so the
// result says that the position changed, not that there is a record. False means an empty set or a
// position already past the end.
bool RecordSet::moveNext()
{
    cancelUpdate();
    if (m_count == 0 || m_at == At::Eof)
        return false;
    int next = 0;
    switch (m_at) {
    case At::Record:
        next = m_pos + 1;
        break;
    case At::Bof:
        next = 0;
        break;
    case At::Deleted: // the record that followed the deleted one now has its position
        next = m_pos;
        break;
    case At::Eof:
        return false;
    }
    if (next >= m_count) {
        m_at = At::Eof;
        m_pos = m_count;
    } else {
        m_at = At::Record;
        m_pos = next;
    }
    return true;
}

// The counterpart of moveNext(). From past the end it goes to the last record. From a deleted
// record at position 2 it goes to 1, since position 2 now holds the record that followed.
bool RecordSet::movePrevious()
{
    cancelUpdate();
    if (m_count == 0 || m_at == At::Bof)
        return false;
    const int prev = m_at == At::Eof ? m_count - 1 : m_pos - 1;
    if (prev < 0) {
        m_at = At::Bof;
        m_pos = -1;
    } else {
        m_at = At::Record;
        m_pos = qMin(prev, m_count - 1);
    }
    return true;
}

bool RecordSet::moveTo(int index)
{
    cancelUpdate();
    if (index < 0 || index >= m_count)
        return false;
    m_at = At::Record;
    m_pos = index;
    return true;
}

// Moves by a number of records from the current position and stops just outside the set when the
// target lies beyond it. With 5 records and position 3, an offset of 4 gives 7 and ends past the
// end. An offset away from the set, when already outside it, is refused.
bool RecordSet::moveBy(int offset)
{
    cancelUpdate();
    if (m_count == 0)
        return false;
    if (m_at != At::Record && offset == 0)
        return false;
    if ((m_at == At::Bof && offset < 0) || (m_at == At::Eof && offset > 0))
        return false;
    // Sums are formed in 64 bits so that a large offset cannot overflow int.
    qint64 base = m_pos;
    if (m_at == At::Bof)
        base = -1;
    else if (m_at == At::Eof)
        base = m_count;
    else if (m_at == At::Deleted && offset > 0)
        base = m_pos - 1;
    const qint64 target = base + offset;
    if (target < 0) {
        m_at = At::Bof;
        m_pos = -1;
    } else if (target >= m_count) {
        m_at = At::Eof;
        m_pos = m_count;
    } else {
        m_at = At::Record;
        m_pos = int(target);
    }
    return true;
}

// Finds the position of a rowid, or -1 when it is not in the loaded set. The index is built on
// first need and again after an edit or a deletion has marked it invalid.
int RecordSet::positionOfRowid(qint64 rowid)
{
    if (!m_posIndexValid) {
        m_posByRowid.clear();
        m_posByRowid.reserve(qsizetype(m_rowids.size()));
        // Goes from the back so that the lowest position is the one that remains: for a rowid at
        // positions 5 and 2, the insert for 2 replaces the one for 5.
        for (int i = int(m_rowids.size()) - 1; i >= 0; --i)
            m_posByRowid.insert(m_rowids[size_t(i)], i);
        m_posIndexValid = true;
    }
    return m_posByRowid.value(rowid, -1);
}

// Goes to the first loaded record that meets an SQL condition. The engine evaluates the condition
// and the matches are mapped back to loaded positions. True only means that the search ran;
// m_noMatch says whether it found something. Both without a match and after an error the set
// stands past the end.
bool RecordSet::findFirst(const QString &criteria, const QVariantList &binds, QString *error)
{
    cancelUpdate();
    m_noMatch = true;
    // The source's own values come first, as its text stands before the criteria in the statement.
    const QVariantList all = m_binds + binds;
    QSqlQuery q(m_db);
    int found = -1;
    if (m_plan.updatable) {
        // The line breaks before the closing brackets keep a trailing -- comment in the source or
        // the criteria from swallowing them.
        const QString sql = u"SELECT %1 FROM (%2\n) WHERE (%3\n)"_s.arg(quoteIdent(hiddenRowidColumn()),
                                                                     m_plan.selectSql, criteria);
        QSqlQuery *kept = runKept(m_db, sql, all, error);
        const Finished done(kept);
        if (!kept) {
            m_at = At::Eof;
            m_pos = m_count;
            return false;
        }
        while (kept->next()) {
            const int p = positionOfRowid(kept->value(0).toLongLong());
            // Matches may come in another order than the loaded one, so the smallest position is
            // kept: 9, 4, 6 gives 4. Rows that were not there at load time have position -1 and
            // are skipped.
            if (p >= 0 && (found < 0 || p < found))
                found = p;
        }
    } else {
        // Without rowids the records are matched by their order in the result.
        const QString sql = u"SELECT \"__sebestoy_n\" FROM (SELECT row_number() OVER () AS \"__sebestoy_n\", * "
                            "FROM (%1\n)) WHERE (%2\n)"_s.arg(m_plan.selectSql, criteria);
        if (!prepareAndRun(q, sql, all, error)) {
            m_at = At::Eof;
            m_pos = m_count;
            return false;
        }
        while (q.next()) {
            // row_number() counts from 1, positions from 0.
            const int p = q.value(0).toInt() - 1;
            if (p >= 0 && p < m_count && (found < 0 || p < found))
                found = p;
        }
    }
    if (found < 0) {
        m_at = At::Eof;
        m_pos = m_count;
        return true;
    }
    m_noMatch = false;
    m_at = At::Record;
    m_pos = found;
    return true;
}

// Reads a field of the current record. During an edit or an addition a value already given to
// setField() takes precedence over the stored one. A field not yet set reads as Null in a new
// record and as its stored value in an edited one.
QVariant RecordSet::value(int column) const
{
    if (column < 0 || column >= m_columns)
        return {};
    if (m_mode == Mode::Edit || m_mode == Mode::Add) {
        const QString col = m_tableColumns.value(m_fields.at(column).toLower());
        if (!col.isEmpty()) {
            for (const auto &change : m_changes) {
                if (change.first == col)
                    return change.second;
            }
        }
        if (m_mode == Mode::Add)
            return {};
    }
    if (m_at != At::Record)
        return {};
    // Row p starts at p * m_columns: with 4 columns, column 1 of row 3 is cell 13. The index is
    // widened first so that large sets do not overflow int.
    return m_cells.at(qsizetype(m_pos) * m_columns + column);
}

// Reads the table's column names once per load, under their lower-case form, and works out which
// column stands for the rowid.
bool RecordSet::loadTableColumns(QString *error)
{
    if (!m_tableColumns.isEmpty())
        return true;
    QSqlQuery q(m_db);
    if (!q.exec(u"PRAGMA table_info(%1)"_s.arg(quoteIdent(m_plan.table)))) {
        *error = q.lastError().text();
        return false;
    }
    int keys = 0;
    QString integerKey;
    while (q.next()) {
        const QString name = q.value(1).toString();
        m_tableColumns.insert(name.toLower(), name);
        // Results 1, 2 and 5 of table_info are the column's name, its declared type and its place
        // in the primary key, 0 for a column outside the key.
        if (q.value(5).toInt() > 0) {
            ++keys;
            if (q.value(2).toString().compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0)
                integerKey = name;
        }
    }
    // SQLite makes a column another name for the rowid only when it alone is the primary key and
    // its type is exactly INTEGER. With a key of two columns the alias stays empty.
    m_rowidAlias = keys == 1 ? integerKey : QString();
    if (m_tableColumns.isEmpty()) {
        *error = u"Таблица «%1» не найдена."_s.arg(m_plan.table);
        return false;
    }
    return true;
}

// Turns a name as the caller writes it, plain or as table.column, into the table's own spelling;
// empty when the table has no such column.
QString RecordSet::tableColumn(const QString &name)
{
    const QString lower = name.toLower();
    const QString direct = m_tableColumns.value(lower);
    if (!direct.isEmpty())
        return direct;
    const QString prefix = m_plan.table.toLower() + u'.';
    if (lower.startsWith(prefix))
        return m_tableColumns.value(lower.mid(prefix.size()));
    return {};
}

// Starts changing the current record. Any edit begun earlier is dropped first, even when this one
// cannot start.
bool RecordSet::beginEdit(QString *error)
{
    m_changes.clear();
    m_mode = Mode::None;
    if (m_at != At::Record) {
        *error = noCurrentRecordText();
        return false;
    }
    if (!loadTableColumns(error))
        return false;
    m_mode = Mode::Edit;
    return true;
}

bool RecordSet::beginAdd(QString *error)
{
    m_changes.clear();
    m_mode = Mode::None;
    if (!loadTableColumns(error))
        return false;
    m_mode = Mode::Add;
    return true;
}

bool RecordSet::setField(const QString &name, const QVariant &value, QString *error)
{
    if (m_mode == Mode::Refused)
        return false;
    if (m_mode == Mode::None) {
        *error = u"Поле «%1» можно изменить только после начала добавления или изменения записи."_s.arg(name);
        return false;
    }
    const QString col = tableColumn(name);
    // The error distinguishes a field that the result shows but the table does not have, such as a
    // computed one, from a name that is unknown altogether.
    if (col.isEmpty()) {
        *error = fieldIndex(name) >= 0
                     ? u"Поле «%1» нельзя изменить: это не столбец таблицы «%2»."_s.arg(name, m_plan.table)
                     : u"Поле «%1» не найдено в таблице «%2»."_s.arg(name, m_plan.table);
        return false;
    }
    // Setting a field again replaces its value, so that a column does not appear twice in the
    // statement update() builds.
    for (auto &change : m_changes) {
        if (change.first == col) {
            change.second = value;
            return true;
        }
    }
    m_changes.append({col, value});
    return true;
}

// Reads one stored row back by its rowid, so that memory shows what the table really holds,
// including defaults and converted values.
bool RecordSet::readRow(qint64 rowid, QVariantList *row, QString *error)
{
    // The row statement uses only the first rowSqlBinds values of the source, followed by the
    // rowid.
    QVariantList binds = m_binds.mid(0, m_plan.rowSqlBinds);
    binds.append(rowid);
    QSqlQuery *q = runKept(m_db, m_plan.rowSql, binds, error);
    const Finished done(q);
    if (!q)
        return false;
    if (!q->next()) {
        *error = u"Запись не найдена."_s;
        return false;
    }
    row->clear();
    row->reserve(m_columns);
    // Starts at 1 because column 0 is the hidden rowid.
    for (int c = 1; c <= m_columns; ++c)
        row->append(normalised(q->value(c)));
    return true;
}

// Writes the pending edit or addition and brings the rows in memory into line with it.
bool RecordSet::update(QString *error)
{
    // The pending state is taken over and cleared before anything can fail, so a failed update()
    // leaves no edit open and the caller has to begin again.
    const Mode mode = m_mode;
    const QList<QPair<QString, QVariant>> changes = m_changes;
    m_mode = Mode::None;
    m_changes.clear();
    if (mode == Mode::Refused)
        return false;
    if (mode == Mode::None) {
        *error = u"Нет начатого добавления или изменения записи."_s;
        return false;
    }

    const QString table = quoteIdent(m_plan.table);
    QStringList cols;
    QVariantList values;
    for (const auto &change : changes) {
        cols << quoteIdent(change.first);
        values << change.second;
    }

    // What the stored row holds when it cannot be read back: the row as it was with the changes.
    auto fallbackRow = [&](const QVariantList &before) {
        QVariantList row = before;
        for (int c = 0; c < m_columns; ++c) {
            const QString col = m_tableColumns.value(m_fields.at(c).toLower());
            for (const auto &change : changes) {
                if (!col.isEmpty() && change.first == col)
                    row[c] = change.second;
            }
        }
        return row;
    };

    QSqlQuery q(m_db);
    if (mode == Mode::Edit) {
        if (m_at != At::Record) {
            *error = noCurrentRecordText();
            return false;
        }
        // Nothing was set, so there is nothing to write and the call still succeeds.
        if (changes.isEmpty())
            return true;
        qint64 rowid = m_rowids[size_t(m_pos)];
        QStringList sets;
        for (const QString &c : cols)
            sets << c + u" = ?"_s;
        QVariantList binds = values;
        binds << rowid;
        if (!prepareAndRun(q, u"UPDATE %1 SET %2 WHERE rowid = ?"_s.arg(table, sets.join(u", "_s)), binds, error))
            return false;
        if (q.numRowsAffected() == 0) {
            *error = u"Запись не найдена в таблице «%1»: возможно, она уже удалена."_s.arg(m_plan.table);
            return false;
        }
        // A new value of an INTEGER PRIMARY KEY column is the row's new rowid.
        for (const auto &change : changes) {
            // Without this the row would be read back, and later changed or deleted, under a rowid
            // it no longer has: after the key goes from 5 to 9, rowid 5 finds nothing.
            if (!m_rowidAlias.isEmpty() && change.first == m_rowidAlias && !change.second.isNull())
                rowid = change.second.toLongLong();
        }
        m_rowids[size_t(m_pos)] = rowid;
        m_posIndexValid = false;
        QVariantList before;
        for (int c = 0; c < m_columns; ++c)
            before << valueAt(m_pos, c);
        QVariantList row;
        QString ignored;
        // The change is already stored at this point, so a failure to read it back is not reported
        // as an error.
        if (!readRow(rowid, &row, &ignored))
            row = fallbackRow(before);
        for (int c = 0; c < m_columns; ++c)
            m_cells[qsizetype(m_pos) * m_columns + c] = row.at(c);
        return true;
    }

    // Add.
    QString sql;
    // SQLite accepts no empty column list, so a record without any set field needs this form.
    if (cols.isEmpty()) {
        sql = u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table);
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << u"?"_s;
        sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, cols.join(u", "_s), marks.join(u", "_s));
    }
    if (!prepareAndRun(q, sql, values, error))
        return false;
    const qint64 rowid = q.lastInsertId().toLongLong();
    QVariantList row;
    QString ignored;
    if (!readRow(rowid, &row, &ignored)) {
        QVariantList empty;
        for (int c = 0; c < m_columns; ++c)
            empty << QVariant();
        row = fallbackRow(empty);
    }
    for (const QVariant &v : row)
        m_cells.append(v);
    m_rowids.push_back(rowid);
    // m_count is not yet raised and is therefore the position of the new row. An invalid index is
    // left alone, as it will be rebuilt in full.
    if (m_posIndexValid)
        m_posByRowid.insert(rowid, m_count);
    ++m_count;
    m_lastInsertId = rowid;
    // The stored record becomes the current one: it is the last of the set.
    m_at = At::Record;
    m_pos = m_count - 1;
    return true;
}

void RecordSet::cancelUpdate()
{
    m_mode = Mode::None;
    m_changes.clear();
}

// Deletes the current record from the table first and from memory only when a row really went, so
// that the two stay in step.
bool RecordSet::deleteCurrent(QString *error)
{
    cancelUpdate();
    if (m_at != At::Record) {
        *error = noCurrentRecordText();
        return false;
    }
    QSqlQuery q(m_db);
    if (!prepareAndRun(q, u"DELETE FROM %1 WHERE rowid = ?"_s.arg(quoteIdent(m_plan.table)),
                       {QVariant(m_rowids[size_t(m_pos)])}, error))
        return false;
    if (q.numRowsAffected() == 0) {
        *error = u"Запись не найдена в таблице «%1»: возможно, она уже удалена."_s.arg(m_plan.table);
        return false;
    }
    const qsizetype start = qsizetype(m_pos) * m_columns;
    // Cells and rowid are removed together to keep positions aligned, and the later rows move up
    // by one. m_pos stays: after deleting position 2 of 5 records, moveNext() goes to position 2,
    // the former 3.
    m_cells.remove(start, m_columns);
    m_rowids.erase(m_rowids.begin() + m_pos);
    m_posIndexValid = false;
    --m_count;
    m_at = At::Deleted;
    return true;
}

} // namespace data
