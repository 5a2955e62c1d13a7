/*
 * Copies a whole data root between a folder on disk and a PostgreSQL database, in either
 * direction. pushDataRoot and pullDataRoot check both ends, take a snapshot of the source and hand
 * the three databases to copyDatabase. For each table a plan pairs the source columns with the
 * target's, copyRows reads the rows in pages and feeds a writer suited to the target, and the key
 * counters are then moved on. A push writes inside one server transaction; a pull builds a
 * temporary folder and renames it at the end, so a copy that fails halfway does not pass for a
 * finished one.
 */
#include "data/DataRootCopy.h"

#include "data/Connection.h"
#include "data/DataStore.h"
#include "data/RecipeColumns.h"
#include "data/ServerSchema.h"
#include "data/StoredValue.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace data {

namespace {

const DbFile kFiles[] = {DbFile::Main, DbFile::Products, DbFile::BlList};

// Rows read from the source at a time, and bound values written to the target per statement.
constexpr int kPageRows = 5000;
// Divided by the column count to size a statement: a table of 12 columns gets 500 rows per INSERT,
// so a full page of 5000 rows takes ten.
constexpr int kValuesPerStatement = 6000;

enum class ValueKind { Integer, Real, Text, Blob };

// The kind of a column type as either engine spells it (SQLite's affinity rules).
ValueKind kindOf(const QString &type)
{
    // The order of the tests decides, since these are substring matches: BIGINT is Integer,
    // "character varying" is Text, "double precision" is Real. A type that matches nothing, such
    // as DATE or an empty one, ends as Text, which takes a value in its written form.
    const QString t = type.toUpper();
    if (t.contains(u"INT"_s))
        return ValueKind::Integer;
    if (t.contains(u"CHAR"_s) || t.contains(u"CLOB"_s) || t.contains(u"TEXT"_s))
        return ValueKind::Text;
    if (t.contains(u"REAL"_s) || t.contains(u"FLOA"_s) || t.contains(u"DOUB"_s) || t.contains(u"NUMERIC"_s))
        return ValueKind::Real;
    if (t.contains(u"BLOB"_s) || t.contains(u"BYTEA"_s))
        return ValueKind::Blob;
    return ValueKind::Text;
}

// The SQLite type of a server column of a table the program does not know.
QString fileType(const StoredColumn &c)
{
    // AUTOINCREMENT, not just a primary key, is what makes SQLite keep the table's counter in
    // sqlite_sequence, which continueCounter relies on.
    if (c.autoKey)
        return u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    switch (kindOf(c.type)) {
    case ValueKind::Integer: return u"INTEGER"_s;
    case ValueKind::Real: return u"REAL"_s;
    case ValueKind::Blob: return u"BLOB"_s;
    case ValueKind::Text: break;
    }
    return u"TEXT"_s;
}

// How one table goes across: its name and columns on both sides.
struct TablePlan
{
    QString source;
    QString target;
    QStringList sourceColumns;
    QStringList targetColumns;  // same order
    // Indexed like targetColumns and taken from the target as it really is, not from the source's
    // types; serverValue converts by it.
    QList<ValueKind> targetKinds;
    QStringList autoKeys;       // target columns the engine numbers
};

// The tables the program knows in `file`, by name; a recipe table for every base of the list.
QList<TableDef> knownTables(Database &source, DbFile file, const TableNames &names)
{
    QList<TableDef> known = schemaTables(file, names);
    // Only the recipe-base database has tables whose names are data: they are listed in a table of
    // their own, so they are read from the source.
    if (file != DbFile::BlList || !source.tableExists(names.blBases))
        return known;
    QStringList tables;
    const shell::Status read = source.select(u"SELECT %1 FROM %2"_s.arg(quoteIdent(recipeBases::kTable),
                                                                      source.table(names.blBases)),
                                             {}, [&](const Database::Row &r) {
                                                 if (!r.text(0).isEmpty())
                                                     tables << r.text(0);
                                             });
    // When the list cannot be read, the recipe tables simply stay unknown and prepareTable builds
    // them from the source's own columns.
    if (read) {
        for (const QString &t : std::as_const(tables))
            known.append(recipeTableDef(t));
    }
    return known;
}

// The result points into `known`, so the list must outlive it and stay unchanged meanwhile.
// nullptr means the program has no definition of the table.
const TableDef *findDef(const QList<TableDef> &known, const QString &name)
{
    for (const TableDef &t : known) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// The spelling the program uses for a table or column it knows, so that its quoted names find
// them on a server, which (unlike SQLite) tells "Menu" from "menu".
QString canonicalColumn(const TableDef *def, const QString &name)
{
    if (def) {
        for (const ColumnDef &c : def->columns) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return c.name;
        }
    }
    return name;
}

// Makes the target table (when missing) and the columns it lacks; the plan of the copy.
shell::Result<TablePlan> prepareTable(Database &source, Database &target, const QString &table,
                                      const QList<TableDef> &known)
{
    const TableDef *def = findDef(known, table);
    TablePlan plan;
    plan.source = table;
    // A known table takes the program's spelling on the target, an unknown one keeps the source's.
    plan.target = def ? def->name : table;
    const QList<StoredColumn> columns = source.storedColumns(table);
    if (columns.isEmpty())
        return shell::Error(u"Не удалось прочитать столбцы таблицы «%1» в «%2»."_s.arg(table, source.path()), table);
    if (!target.tableExists(plan.target)) {
        TableDef create{plan.target, {}, {}};
        if (def) {
            create = *def;
        } else {
            // An unknown table is rebuilt from the source's columns. An auto key is written in
            // SQLite's form for either target, and createTable is given the same kind of
            // definition as for known tables.
            for (const StoredColumn &c : columns) {
                const QString type = target.dialect().isServer()
                    ? (c.autoKey ? u"INTEGER PRIMARY KEY AUTOINCREMENT"_s : c.type)
                    : fileType(c);
                create.columns.append({c.name, type});
            }
        }
        if (auto s = createTable(target, create); !s)
            return s.error();
    }
    // Read after the creation, so that only the columns the definition lacks are added below. An
    // old file's extra column is thus carried over rather than dropped, while a target column the
    // source lacks stays out of the plan and out of the INSERT.
    QStringList present = target.columns(plan.target);
    for (const StoredColumn &c : columns) {
        const QString name = canonicalColumn(def, c.name);
        if (!present.contains(name)) {
            const QString type = target.dialect().isServer() ? target.dialect().columnType(c.type) : fileType(c);
            if (auto s = target.run(u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(target.table(plan.target), quoteIdent(name),
                                                                            type));
                !s)
                return s.error();
            present << name;
        }
        plan.sourceColumns << c.name;
        plan.targetColumns << name;
    }
    // Read again because the table may have just been created or widened. Only auto keys that the
    // copy fills are listed, since only their counters fall behind.
    for (const StoredColumn &c : target.storedColumns(plan.target)) {
        const qsizetype at = plan.targetColumns.indexOf(c.name);
        if (at >= 0 && c.autoKey)
            plan.autoKeys << c.name;
    }
    // The resize fills the list with the enum's first value, Integer; the loop then puts in the
    // kind of each column it finds by its exact name.
    plan.targetKinds.resize(plan.targetColumns.size());
    for (const StoredColumn &c : target.storedColumns(plan.target)) {
        const qsizetype at = plan.targetColumns.indexOf(c.name);
        if (at >= 0)
            plan.targetKinds[at] = kindOf(c.type);
    }
    return plan;
}

QString valueText(const QVariant &v)
{
    QString text = v.toString();
    if (text.size() > 40)
        text = text.left(40) + u'…';
    return text;
}

// A value as the server's typed column takes it. Old files may hold numbers as text, with a
// decimal comma or point; a text that is no number is refused rather than lost.
shell::Result<QVariant> serverValue(const QVariant &v, ValueKind kind, const TablePlan &plan, int column, qint64 row)
{
    // Null stays Null for each kind of column, so the conversions below deal with real values
    // only.
    if (v.isNull() || !v.isValid())
        return QVariant();
    // The row number is the 1-based place in reading order, not the record's key; the column is
    // named as the source spells it, since the user has to correct it there.
    auto refuse = [&](const QString &what) {
        return shell::Error(u"В таблице «%1» (строка %2) в столбце «%3» записано «%4» — %5. На сервере этот столбец "
                            "числовой: исправьте значение и повторите перенос."_s.arg(
                                plan.source, QString::number(row), plan.sourceColumns.at(column), valueText(v), what),
                            plan.source);
    };
    switch (kind) {
    case ValueKind::Integer: {
        // A blank text in a number column counts as no value and becomes Null, not zero and not an
        // error.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        const std::optional<double> n = storedNumber(v);
        if (!n)
            return refuse(u"не число"_s);
        // 12.0 passes and 12.5 is refused. The bound lies under 2^53, up to which a double holds
        // each integer exactly, so the cast below loses nothing; a larger integer is refused as
        // well.
        if (*n != std::trunc(*n) || std::fabs(*n) > 9.0e15)
            return refuse(u"не целое число"_s);
        return QVariant(qint64(*n));
    }
    case ValueKind::Real: {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        const std::optional<double> n = storedNumber(v);
        if (!n)
            return refuse(u"не число"_s);
        return QVariant(*n);
    }
    case ValueKind::Blob:
        return QVariant(v.toByteArray());
    case ValueKind::Text:
        break;
    }
    // A number found in a text column goes across in its written form.
    return QVariant(v.toString());
}

// Where the rows of one table go.
class RowWriter
{
public:
    virtual ~RowWriter() = default;
    // Values come in the order of the plan's columns. A writer may hold rows back, so an error
    // returned here can belong to an earlier row.
    virtual shell::Status add(const QVariantList &row) = 0;
    // Must be called after the last row: whatever add still holds is written only here.
    virtual shell::Status finish() = 0;
};

// Rows written many to a statement (an SQLite file).
class BatchInsert : public RowWriter
{
public:
    // The inner max guards the division against a plan without columns, the outer one keeps at
    // least one row per statement for a very wide table.
    BatchInsert(Database &db, const TablePlan &plan)
        : m_db(db), m_rowsPerStatement(std::max<int>(1, kValuesPerStatement / std::max<int>(1, plan.targetColumns.size())))
    {
        QStringList cols;
        QStringList marks;
        for (const QString &c : plan.targetColumns) {
            cols << quoteIdent(c);
            marks << u"?"_s;
        }
        m_head = u"INSERT INTO %1 (%2) VALUES "_s.arg(db.table(plan.target), cols.join(u", "_s));
        m_tuple = u'(' + marks.join(u", "_s) + u')';
    }

    shell::Status add(const QVariantList &row) override
    {
        // Joins the row's values to one flat list. Two columns and three rows give six values,
        // matching the six placeholders of three tuples in order.
        m_values << row;
        if (++m_rows == m_rowsPerStatement)
            return finish();
        return {};
    }

    shell::Status finish() override
    {
        // Reached with no rows when the table is empty or its last row just filled a statement; an
        // INSERT without tuples would be a syntax error.
        if (m_rows == 0)
            return {};
        QStringList tuples;
        for (int i = 0; i < m_rows; ++i)
            tuples << m_tuple;
        auto n = m_db.exec(m_head + tuples.join(u", "_s), m_values);
        // Emptied before the result is looked at, so a failed batch is not sent a second time.
        m_values.clear();
        m_rows = 0;
        if (!n)
            return n.error();
        return {};
    }

private:
    Database &m_db;
    int m_rowsPerStatement;
    QString m_head;
    QString m_tuple;
    QVariantList m_values;
    int m_rows = 0;
};

// Rows streamed to a server table by COPY, many times faster than statements.
class ServerCopy : public RowWriter
{
public:
    ServerCopy(Database &db, const TablePlan &plan) : m_db(db)
    {
        QStringList cols;
        for (const QString &c : plan.targetColumns)
            cols << quoteIdent(c);
        m_sql = u"COPY %1 (%2) FROM STDIN"_s.arg(db.table(plan.target), cols.join(u", "_s));
    }
    ~ServerCopy() override
    {
        // Still set when the copy is left early through an error. PostgreSQL takes no other
        // statement on a connection in the middle of a COPY, so it has to be ended before the
        // transaction can be rolled back.
        if (m_started)
            m_db.sharedConnection()->abortCopy();
    }

    shell::Status add(const QVariantList &row) override
    {
        // COPY begins with the first row, so an empty table never opens one and finish has nothing
        // to end.
        if (!m_started) {
            QString error;
            if (!m_db.sharedConnection()->beginCopy(m_sql, &error))
                return m_db.failure(error);
            m_started = true;
        }
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                m_lines += '\t';
            append(row.at(i));
        }
        m_lines += '\n';
        // Checked after a whole row, so a chunk ends on a row boundary and may exceed 1 MiB by
        // part of its last row.
        if (m_lines.size() >= kChunkBytes)
            return send();
        return {};
    }

    shell::Status finish() override
    {
        if (!m_started)
            return {};
        if (auto s = send(); !s)
            return s;
        // Cleared before endCopy, so the destructor does not abort a COPY that has already been
        // ended. When send fails above, the flag stays set and the destructor does abort.
        m_started = false;
        QString error;
        if (!m_db.sharedConnection()->endCopy(&error))
            return m_db.failure(error);
        return {};
    }

private:
    static constexpr qsizetype kChunkBytes = 1 << 20;

    shell::Status send()
    {
        QString error;
        const bool sent = m_db.sharedConnection()->putCopyData(m_lines, &error);
        m_lines.clear();
        if (!sent)
            return m_db.failure(error);
        return {};
    }

    // One value in COPY's text format: \N for Null, backslash escapes in texts.
    void append(const QVariant &v)
    {
        // The marker is written unescaped. A text that happens to read \N gets its backslash
        // doubled below and stays a text, and an empty text gives an empty field, which is not
        // Null.
        if (v.isNull() || !v.isValid()) {
            m_lines += "\\N";
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            m_lines += QByteArray::number(v.toLongLong());
            return;
        case QMetaType::Double:
            // The shortest form that reads back as the same double, with a decimal point whatever
            // the locale.
            m_lines += QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
            return;
        case QMetaType::QByteArray:
            // Writes two backslashes and an x: COPY takes one backslash away, and the bytea column
            // gets its hex form. The bytes 01 FF are sent as \\x01ff.
            m_lines += "\\\\x" + v.toByteArray().toHex();
            return;
        default:
            break;
        }
        // Escaping byte by byte is sound in UTF-8: the bytes of a multi-byte character all have
        // the high bit set, so none can look like a tab or a backslash.
        const QByteArray text = v.toString().toUtf8();
        for (char c : text) {
            switch (c) {
            case '\\': m_lines += "\\\\"; break;
            case '\n': m_lines += "\\n"; break;
            case '\r': m_lines += "\\r"; break;
            case '\t': m_lines += "\\t"; break;
            default: m_lines += c;
            }
        }
    }

    Database &m_db;
    QString m_sql;
    QByteArray m_lines;
    bool m_started = false;
};

// Every row of the plan's table, a page at a time in stored order; `page` is told the rows
// copied so far after each one.
shell::Result<qint64> copyRows(Database &source, Database &target, const TablePlan &plan,
                               const std::function<void(qint64)> &pageDone)
{
    // The ordering key comes first in the SELECT, which is why the plan's column c is read as
    // value c + 1 below.
    QStringList cols{source.storedOrder()};
    for (const QString &c : plan.sourceColumns)
        cols << quoteIdent(c);
    // Each page starts after the last key seen instead of using OFFSET, so later pages do not read
    // the earlier rows again. The ORDER BY is what makes `last` the highest key of its page.
    const QString page = u"SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4"_s.arg(
        cols.join(u", "_s), source.table(plan.source), source.storedOrder(), QString::number(kPageRows));
    const bool typed = target.dialect().isServer();
    std::unique_ptr<RowWriter> insert;
    if (typed)
        insert = std::make_unique<ServerCopy>(target, plan);
    else
        insert = std::make_unique<BatchInsert>(target, plan);
    // The lowest qint64 lets zero and negative keys into the first page.
    qint64 last = std::numeric_limits<qint64>::min();
    qint64 copied = 0;
    for (;;) {
        int read = 0;
        shell::Status failed;
        // A Status is true on success, so `!failed` means that a row has already gone wrong. The
        // callback has no way to stop the select; it lets the rest of the page pass without
        // writing.
        auto s = source.select(page, {last}, [&](const Database::Row &r) {
            ++read;
            last = r.value(0).toLongLong();
            if (!failed)
                return;
            QVariantList row;
            row.reserve(plan.sourceColumns.size());
            for (int c = 0; c < plan.sourceColumns.size(); ++c) {
                const QVariant v = r.value(c + 1);
                if (!typed) {
                    row << v;
                    continue;
                }
                // `read` is already counted up for this row, so the first row of the second page
                // is reported as 5001.
                auto converted = serverValue(v, plan.targetKinds.at(c), plan, c, copied + read);
                if (!converted) {
                    failed = converted.error();
                    return;
                }
                row << *converted;
            }
            failed = insert->add(row);
        });
        if (!s)
            return s.error();
        // Looked at after the select's own status, because a select can succeed while one of its
        // rows was refused.
        if (!failed)
            return failed.error();
        copied += read;
        // A short page is the last one. 12000 rows come as 5000, 5000 and 2000, with pageDone told
        // 5000 and 10000; a table of exactly 5000 rows takes a second, empty page to end.
        if (read < kPageRows)
            break;
        if (pageDone)
            pageDone(copied);
    }
    // Writes the last partial statement or ends the COPY; without it the final rows would be
    // missing.
    if (auto s = insert->finish(); !s)
        return s.error();
    return copied;
}

// The highest key the source has given out in `column`: the largest one stored, or a larger one
// whose row was deleted since (SQLite's sqlite_sequence, the server's sequence).
shell::Result<qint64> highestKey(Database &source, const QString &table, const QString &column)
{
    auto largest = source.scalar(u"SELECT MAX(%1) FROM %2"_s.arg(quoteIdent(column), source.table(table)));
    if (!largest)
        return largest.error();
    // When MAX gives no number, as for an empty table, counting starts from 0.
    qint64 highest = storedNumber(*largest).value_or(0);
    shell::Result<QVariant> counter = source.dialect().isServer()
        ? source.scalar(u"SELECT pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass)"_s,
                        {source.table(table), column})
        : source.scalar(u"SELECT seq FROM sqlite_sequence WHERE "_s + source.dialect().sameName(u"name"_s), {table});
    // A counter that cannot be read or has no value is no error: an SQLite file may have no
    // sqlite_sequence at all, and an unused server sequence gives Null. With keys up to 7 left and
    // a counter of 9 the result is 9, so the keys of deleted rows are not given out again.
    if (counter && counter->isValid() && !counter->isNull())
        highest = std::max(highest, counter->toLongLong());
    return highest;
}

shell::Status continueCounter(Database &target, const QString &table, const QString &column, qint64 highest)
{
    // Rows copied with their keys do not advance a server sequence, so the first new record would
    // collide with a copied one. 42 is set as used and 43 follows; 0 is set as 1, not yet used,
    // because a sequence does not accept 0 by default.
    if (target.dialect().isServer()) {
        // The next key is highest + 1; an unused counter starts at 1.
        auto set = target.scalar(u"SELECT setval(pg_get_serial_sequence(?, ?), ?, ?)"_s,
                                 {target.table(table), column, std::max<qint64>(highest, 1), highest > 0});
        if (!set)
            return set.error();
        return {};
    }
    if (highest <= 0)
        return {};
    // SQLite has noted the largest copied key by itself; this raises it to the source's counter.
    auto updated = target.exec(u"UPDATE sqlite_sequence SET seq = ? WHERE name = ?"_s, {highest, table});
    if (!updated)
        return updated.error();
    // No entry exists when no row was copied. A table emptied after key 42 gets its entry here and
    // goes on with 43. The table has no unique key on name, hence the update first and the insert
    // only when nothing was changed.
    if (*updated == 0) {
        if (auto n = target.exec(u"INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"_s, {table, highest}); !n)
            return n.error();
    }
    return {};
}

// Copies every table of one database. The one-row installation offset a new schema is made
// with is replaced by the source's.
shell::Status copyDatabase(Database &source, Database &target, DbFile file, const TableNames &names,
                           const CopyProgress &progress, int *done, int total)
{
    const QList<TableDef> known = knownTables(source, file, names);
    for (const QString &table : source.tables()) {
        auto plan = prepareTable(source, target, table, known);
        if (!plan)
            return plan.error();
        // Done after prepareTable, which guarantees that the table exists, and before the rows are
        // copied, or the new schema's own row would remain beside the source's.
        if (plan->target == installTable()) {
            if (auto n = target.exec(u"DELETE FROM "_s + target.table(plan->target)); !n)
                return n.error();
        }
        auto rows = copyRows(source, target, *plan, [&](qint64 copied) {
            if (progress)
                progress(plan->target, copied, *done, total);
        });
        if (!rows)
            return rows.error();
        for (const QString &key : std::as_const(plan->autoKeys)) {
            // Both column lists share their order, so the index leads from the target's spelling
            // back to the source's, which the source query needs.
            const QString sourceColumn = plan->sourceColumns.at(plan->targetColumns.indexOf(key));
            auto highest = highestKey(source, plan->source, sourceColumn);
            if (!highest)
                return highest.error();
            if (auto s = continueCounter(target, plan->target, key, *highest); !s)
                return s;
        }
        // `done` runs on across the three databases. During a table progress gets the number of
        // tables finished before it, and afterwards a count that includes it.
        ++*done;
        if (progress)
            progress(plan->target, *rows, *done, total);
    }
    return {};
}

// Counts the same lists that copyDatabase walks, so `done` reaches this total at the end of a full
// copy.
int tableCount(DataStore &source)
{
    return int(source.mainDatabase().tables().size() + source.productsDatabase().tables().size()
               + source.recipeDatabase().tables().size());
}

Database &databaseOf(DataStore &store, DbFile file)
{
    switch (file) {
    case DbFile::Main: return store.mainDatabase();
    case DbFile::Products: return store.productsDatabase();
    case DbFile::BlList: break;
    }
    return store.recipeDatabase();
}

// Holds all templates in memory; one that cannot be read fails the whole call, so no partial set
// is passed on.
shell::Result<TemplateFiles> readTemplates(TemplateRepository &templates)
{
    TemplateFiles files;
    auto names = templates.names();
    if (!names)
        return names.error();
    for (const QString &name : std::as_const(*names)) {
        auto bytes = templates.read(name);
        if (!bytes)
            return bytes.error();
        files.insert(name, *bytes);
    }
    return files;
}

// A server root made by createServerDataRoot and not used yet: no table holds a row (the
// installation offset apart).
shell::Result<bool> holdsNoRows(Database &db)
{
    for (const QString &table : db.tables()) {
        if (table == installTable())
            continue;
        auto row = db.scalar(u"SELECT 1 FROM %1 LIMIT 1"_s.arg(db.table(table)));
        if (!row)
            return row.error();
        // An invalid value means that the query gave no row. LIMIT 1 keeps the check cheap on
        // large tables.
        if (row->isValid())
            return false;
    }
    return true;
}

} // namespace

shell::Status pushDataRoot(DataStore &source, const DataRoot &target, const TemplateFiles &defaultTemplates,
                           const CopyProgress &progress)
{
    if (source.isServer() || !target.isServer())
        return shell::Error(u"Перенос на сервер копирует корень данных с диска в базу данных на сервере."_s);
    auto server = lookAtServer(target);
    if (!server)
        return server.error();
    const ServerContents contents = server->contents;
    // With only some of the schemas present, the target can be neither created nor taken as empty,
    // so it is refused before anything is written.
    if (contents == ServerContents::Some)
        return shell::Error(u"В базе данных «%1» есть лишь часть схем Себестоя: перенос не выполнен."_s.arg(target.serverUri),
                            target.serverUri);
    auto templates = readTemplates(source.templates());
    if (!templates)
        return templates.error();
    // Defaults only fill gaps: a template of the source wins over a default of the same name.
    for (auto it = defaultTemplates.cbegin(); it != defaultTemplates.cend(); ++it) {
        if (!templates->contains(it.key()))
            templates->insert(it.key(), it.value());
    }

    // The program database and the three schemas are built on one connection, so the transaction
    // opened on `program` also covers the rows written through the schemas.
    auto program = programDatabase(server->connection, target);
    std::unique_ptr<Database> schemas[3];
    for (int i = 0; i < 3; ++i)
        schemas[i] = serverDatabase(server->connection, target, kFiles[i]);
    // The source is read as it is at one moment, file by file.
    Transaction snapshots[] = {Transaction(source.mainDatabase(), Transaction::Snapshot),
                               Transaction(source.productsDatabase(), Transaction::Snapshot),
                               Transaction(source.recipeDatabase(), Transaction::Snapshot)};
    // Each file needs its own snapshot, and all three must have started before the server is
    // written to.
    for (const Transaction &t : snapshots) {
        if (!t.started())
            return t.error();
    }
    const int total = tableCount(source);
    int done = 0;
    return inTransaction(*program, [&]() -> shell::Status {
        if (contents == ServerContents::None) {
            if (auto s = createServerSchemas(*program, target.tables, *templates, 0); !s)
                return s;
        } else {
            // Schemas that already exist are accepted only without rows. The check runs inside the
            // transaction, before the first change.
            for (auto &db : schemas) {
                auto empty = holdsNoRows(*db);
                if (!empty)
                    return empty.error();
                if (!*empty)
                    return shell::Error(u"В базе данных «%1» уже есть данные (%2): перенос не выполнен, данные на "
                                        "сервере не изменены."_s.arg(target.serverUri, db->path()),
                                        target.serverUri);
            }
            // The stored templates are replaced as a whole by the merged set; when that set is
            // empty, those on the server stay.
            if (!templates->isEmpty()) {
                if (auto n = program->exec(u"DELETE FROM "_s + program->table(serverTables::kTemplates)); !n)
                    return n.error();
                TemplateRepository stored(*program);
                for (auto it = templates->cbegin(); it != templates->cend(); ++it) {
                    if (auto s = stored.write(it.key(), it.value()); !s)
                        return s;
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (auto s = copyDatabase(databaseOf(source, kFiles[i]), *schemas[i], kFiles[i], target.tables, progress,
                                      &done, total);
                !s)
                return s;
        }
        return {};
    });
}

shell::Status pullDataRoot(DataStore &source, const DataRoot &target, const CopyProgress &progress)
{
    if (!source.isServer() || target.isServer())
        return shell::Error(u"Копия с сервера записывается в папку на диске."_s);
    const QFileInfo where(target.folder);
    // An existing target passes only as an empty folder. Hidden entries count as content, so a
    // folder holding just a dot file is refused.
    if (where.exists() && (!where.isDir() || !QDir(target.folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        return shell::Error(u"Папка «%1» уже существует и не пуста: копия с сервера пишется только в новую папку."_s.arg(
                                target.folder),
                            target.folder);
    const QString parent = where.absoluteDir().absolutePath();
    if (!QDir().mkpath(parent))
        return shell::Error(u"Не удалось создать папку «%1»."_s.arg(parent), parent);
    // Placed beside the target so that the final rename stays within one file system. For a target
    // called Data the name starts with ".Data.part-", and the X's are replaced by random letters.
    // An early return below removes the folder with its contents.
    QTemporaryDir staging(parent + u"/."_s + where.fileName() + u".part-XXXXXX"_s);
    if (!staging.isValid())
        return shell::Error(u"Не удалось создать папку рядом с «%1»: %2"_s.arg(target.folder, staging.errorString()),
                            target.folder);
    // Differs from the target in its folder only, so the files get their final names and
    // subfolders at once.
    DataRoot built = target;
    built.folder = staging.path();
    if (!QDir().mkpath(built.dbFolderPath()))
        return shell::Error(u"Не удалось создать папку «%1»."_s.arg(built.dbFolderPath()), built.dbFolderPath());

    // One moment of the server for all three schemas.
    Transaction snapshot(source.mainDatabase(), Transaction::Snapshot);
    if (!snapshot.started())
        return snapshot.error();
    {
        const int total = tableCount(source);
        int done = 0;
        for (DbFile file : kFiles) {
            auto opened = Database::openPlainFile(built.dbPath(file));
            if (!opened)
                return opened.error();
            Database &db = **opened;
            // One transaction per file: SQLite would otherwise commit after each statement, which
            // is far slower.
            auto s = inTransaction(db, [&]() -> shell::Status {
                // The program's own tables are made first, with their proper definitions;
                // prepareTable then adds only what the source has beyond them.
                if (auto c = createSchema(db, file, target.tables); !c)
                    return c;
                return copyDatabase(databaseOf(source, file), db, file, target.tables, progress, &done, total);
            });
            if (!s)
                return s;
        }
    }
    auto templates = readTemplates(source.templates());
    if (!templates)
        return templates.error();
    TemplateRepository written(built.templatesPath());
    // Made even when there are no templates, so the finished copy has its templates folder.
    if (!QDir().mkpath(built.templatesPath()))
        return shell::Error(u"Не удалось создать папку «%1»."_s.arg(built.templatesPath()), built.templatesPath());
    for (auto it = templates->cbegin(); it != templates->cend(); ++it) {
        if (auto s = written.write(it.key(), it.value()); !s)
            return s;
    }
    // The snapshot covers the templates too, and the copy gets its final name only if the commit
    // succeeds.
    if (auto s = snapshot.commit(); !s)
        return s;
    // rmdir removes an empty folder only. If something was put there during the copy, this fails
    // and the files are left alone.
    if (where.exists() && !QDir().rmdir(target.folder))
        return shell::Error(u"Не удалось заменить пустую папку «%1»."_s.arg(target.folder), target.folder);
    if (!QDir().rename(staging.path(), target.folder))
        return shell::Error(u"Не удалось переименовать «%1» в «%2»."_s.arg(staging.path(), target.folder), target.folder);
    // The folder now lives under its final name, so the temporary object must no longer try to
    // remove it.
    staging.setAutoRemove(false);
    return {};
}

} // namespace data
