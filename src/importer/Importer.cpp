/*
 * Turns three sources of old tables into SQLite database files and puts them in place as one
 * folder. runImport checks the options and the target, plans the tables of the three sources, then
 * lets replaceDatabaseFolder take the data root lock, fill a stage folder and swap it in. For each
 * file Importer opens a StageDb and passes a FileWriter to TableSource::read, which drives it
 * through beginTable, row and endTable. The recipe-base list comes first: its rows name the recipe
 * tables to read next, and the header rows of those vote on the code offset. One ImportReport
 * gathers files, notes and skipped items throughout.
 */
#include "importer/Importer.h"

#include "cli/DefaultTemplates.h"
#include "data/SqlIdentifier.h"
#include "importer/OffsetDetector.h"
#include "importer/Reasons.h"
#include "importer/Staging.h"
#include "shell/DataRootLock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace importer {

namespace {

// Decides what FileWriter does besides copying rows. Program tables are only copied, BlBases rows
// also supply the names of the recipe tables, and a Recipe table is created on demand and its rows
// are shown to the offset detector.
enum class Kind { Program, BlBases, Recipe };

// One table to copy. The two names can differ in letter case, since tables are looked up without
// regard to it: the source is read under its own spelling, and the rows go into the table under
// the program's.
struct Planned
{
    QString source; // as the source names it
    QString target;
    Kind kind = Kind::Program;
};

// Used only for columns that are added because the program does not know them; known columns keep
// the type the schema gave them.
QString sqlType(ColumnType t)
{
    switch (t) {
    case ColumnType::Boolean:
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::LongInteger:
        return u"INTEGER"_s;
    case ColumnType::Currency:
    case ColumnType::Single:
    case ColumnType::Double:
    case ColumnType::Decimal:
        return u"REAL"_s;
    case ColumnType::Binary:
    case ColumnType::Ole:
        return u"BLOB"_s;
    // Whatever is not listed above becomes text, which also suits dates, since dateText turns them
    // into strings before they are bound.
    default:
        return u"TEXT"_s;
    }
}

struct TargetColumn
{
    QString name;
    bool primaryKey = false;
};

// Reads the columns as they stand in the stage database at this moment. If the query fails or the
// table is unknown, the list is empty, and beginTable then treats each source column as an extra
// one.
QList<TargetColumn> targetColumns(QSqlDatabase &db, const QString &table)
{
    QList<TargetColumn> cols;
    QSqlQuery q(db);
    // In a table_info row, field 1 is the column name and field 5 its position in the primary key,
    // counted from 1, with 0 for a column outside the key.
    if (q.exec(u"PRAGMA table_info(%1)"_s.arg(data::quoteIdent(table)))) {
        while (q.next())
            cols.append({q.value(1).toString(), q.value(5).toInt() > 0});
    }
    return cols;
}

// SQLite keeps the text of CREATE TABLE in sqlite_master, and the keyword is looked for there.
// endTable asks this before keepNextKey, because sqlite_sequence exists only in a database that
// has had an AUTOINCREMENT table.
bool hasAutoIncrement(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
    q.addBindValue(table);
    return q.exec() && q.next() && q.value(0).toString().contains(u"AUTOINCREMENT"_s, Qt::CaseInsensitive);
}

// SQLite takes table names that differ only in the case of ASCII letters as the same table, so the
// lookup has to ignore case too; otherwise beginTable would try to create a table that is already
// there.
bool tableExists(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s);
    q.addBindValue(table);
    return q.exec() && q.next();
}

// Gives 05.03.2004 14:30 as "05.03.2004 14:30:00", or as "05.03.2004" with *timeDropped set when
// dateOnly is true. The flag is never cleared here, so the caller starts it at false.
QString dateText(const QDateTime &dt, bool dateOnly, bool *timeDropped)
{
    const QString date = dt.date().toString(u"dd.MM.yyyy"_s);
    // Midnight counts as a date without a time, so nothing is lost by leaving it out and the flag
    // stays as it was.
    if (dt.time() == QTime(0, 0))
        return date;
    if (dateOnly) {
        *timeDropped = true;
        return date;
    }
    return date + u' ' + dt.time().toString(u"HH:mm:ss"_s);
}

// A database file being written in the stage folder; closed and released on destruction.
class StageDb
{
public:
    explicit StageDb(const QString &path)
    {
        // Qt finds connections by name and replaces an existing one of the same name, so each
        // stage database needs a name of its own within the process. The counter is atomic so that
        // imports on different threads do not share one.
        static std::atomic<int> counter{0};
        m_name = u"sebestoy-import-%1"_s.arg(++counter);
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        m_db.setDatabaseName(path);
    }
    ~StageDb()
    {
        // The order matters: removeDatabase expects that no QSqlDatabase copy or query still uses
        // the connection, so the member is emptied first. For the same reason a FileWriter, which
        // holds a prepared query, must be destroyed before its StageDb; the callers declare it
        // after.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Writes the tables of one source file into one stage database.
class FileWriter : public TableVisitor
{
public:
    // Keeps references to everything but the menu table's name, so the database, source, options,
    // report and file entry must outlive the writer.
    FileWriter(QSqlDatabase &db, TableSource &source, const ImportOptions &options, ImportReport &report,
               ImportedFile &file, const QString &menuTable)
        : m_db(db), m_source(source), m_options(options), m_report(report), m_file(file), m_menuTable(menuTable)
    {
    }

    struct ListedTable
    {
        QString table; // BD_Table
        QString base;  // BD_Name
    };

    // Call this before each read. It restarts the plan but leaves detector and recipeTables alone,
    // so one writer can read the recipe-base list first and the recipe tables it named afterwards.
    void expect(const QList<Planned> &plan)
    {
        m_plan = plan;
        m_next = 0;
    }

    OffsetDetector detector;
    QList<ListedTable> recipeTables; // the recipe-base list's rows that name a table, in order

    // Prepares everything that row needs for this table: the target table, the match between
    // source and target columns, the positions of the special columns and the INSERT statement.
    // All per-table state is set anew here because the writer goes on from table to table.
    bool beginTable(const SourceTable &table, QString *error) override
    {
        // The target and kind of a table come from its place in the plan, not from its name, so a
        // source that delivered tables in another order would put rows into the wrong table. That
        // ends the import.
        if (m_next >= m_plan.size() || table.name.compare(m_plan.at(m_next).source, Qt::CaseInsensitive) != 0) {
            *error = where(table.name) + u"таблица прочитана не в том порядке, в каком её просили"_s;
            return false;
        }
        m_current = m_plan.at(m_next++);
        m_table = table;
        m_rows = 0;
        m_timesDropped = 0;
        // Recipe tables are named by the data, so they are made here when they first come up,
        // while the program's own tables are expected from createSchema in Importer::begin.
        if (m_current.kind == Kind::Recipe && !tableExists(m_db, m_current.target)
            && !data::createRecipeTable(m_db, m_current.target, error)) {
            *error = where(table.name) + u"таблица не создана в %1: "_s.arg(m_file.target) + sqlReason(*error);
            return false;
        }

        const QList<TargetColumn> targets = targetColumns(m_db, m_current.target);
        QStringList matched;
        QStringList extra;
        QStringList names;
        m_binds.clear();
        m_autoKeyColumn = -1;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const SourceColumn &c = table.columns.at(i);
            // A column the source cannot deliver gets no place in the INSERT. It is not added to
            // `matched` either, so if the program knows the column, it is also noted below as left
            // empty.
            if (!c.skipReason.isEmpty()) {
                m_report.skipped << u"%1: таблица «%2», столбец «%3» — %4"_s.arg(m_source.displayName(), table.name,
                                                                                  c.name, c.skipReason);
                continue;
            }
            qsizetype t = -1;
            for (qsizetype j = 0; j < targets.size(); ++j) {
                if (targets.at(j).name.compare(c.name, Qt::CaseInsensitive) == 0)
                    t = j;
            }
            QString targetName = c.name;
            if (t >= 0) {
                targetName = targets.at(t).name;
                matched << targetName.toLower();
                // Only an auto-number column that lands in the primary key matters for the next
                // key; endTable looks at this index to decide whether to carry the counter over.
                if (c.autoNumber && targets.at(t).primaryKey)
                    m_autoKeyColumn = i;
            } else {
                // Nothing is lost: a column the program does not know stays in the table.
                QSqlQuery q(m_db);
                // This runs inside the transaction opened by Importer::begin. SQLite undoes schema
                // changes with the rest of a transaction, so an import that fails later leaves no
                // half-changed table.
                if (!q.exec(u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(data::quoteIdent(m_current.target),
                                                                     data::quoteIdent(c.name), sqlType(c.type)))) {
                    *error = where(table.name) + u"столбец «%1» не добавлен в %2: "_s.arg(c.name, m_file.target)
                        + sqlReason(q.lastError());
                    return false;
                }
                extra << c.name;
            }
            names << data::quoteIdent(targetName);
            // Placeholder i of the INSERT takes its value from m_binds[i].source, and the two part
            // ways once a column is skipped: with columns A, B, C and B skipped, the sources are 0
            // and 2, so placeholder 1 gets value 2.
            m_binds.append({i, t >= 0});
        }
        // Extra columns of recipe tables are kept just the same, but no note is written about
        // them.
        if (!extra.isEmpty() && m_current.kind != Kind::Recipe) {
            m_report.notes << u"%1: в таблице «%2» сохранены столбцы, которые программа не использует: %3"_s.arg(
                m_source.displayName(), m_current.target, extra.join(u", "_s));
        }
        QStringList missing;
        for (const TargetColumn &t : targets) {
            // The dish number of the menu table came with this program; old rows have none.
            if (m_current.target == m_menuTable && t.name.compare(u"NumBl"_s, Qt::CaseInsensitive) == 0)
                continue;
            if (!matched.contains(t.name.toLower()))
                missing << t.name;
        }
        if (!missing.isEmpty()) {
            m_report.notes << u"%1: в таблице «%2» нет столбцов %3 — они остались пустыми"_s.arg(
                m_source.displayName(), table.name, missing.join(u", "_s));
        }

        // Positions from the table before must not survive, or row would read unrelated columns of
        // this one. A column that is absent stays negative, and row checks for that.
        m_l2 = m_l13 = m_l15 = m_bdTable = m_bdName = -1;
        if (m_current.kind == Kind::Recipe) {
            m_l2 = findColumn(table.columns, u"l2"_s);
            m_l13 = findColumn(table.columns, u"l13"_s);
            m_l15 = findColumn(table.columns, u"l15"_s);
        } else if (m_current.kind == Kind::BlBases) {
            m_bdTable = findColumn(table.columns, u"BD_Table"_s);
            m_bdName = findColumn(table.columns, u"BD_Name"_s);
        }

        m_insert = QSqlQuery(m_db);
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << u"?"_s;
        // SQLite does not accept an empty column list, so a table without a usable column is
        // filled with default rows, which keeps the number of rows right.
        const QString sql = names.isEmpty()
            ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(data::quoteIdent(m_current.target))
            : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(data::quoteIdent(m_current.target), names.join(u", "_s),
                                                        marks.join(u", "_s));
        if (!m_insert.prepare(sql)) {
            *error = where(table.name) + u"строки не записываются в %1: "_s.arg(m_file.target)
                + sqlReason(m_insert.lastError());
            return false;
        }
        // Small tables stay silent: with a step of 1000, a table that declares 1000 rows prints
        // nothing, and one that declares 1001 is announced.
        if (m_options.progress && table.declaredRows > m_options.progressStep)
            m_options.progress(u"  %1: %2…"_s.arg(table.name, rowsText(table.declaredRows)));
        return true;
    }

    bool row(const SourceRow &values, QString *error) override
    {
        // The bindings and the special column positions index into `values` without further
        // checks, so a row of another length has to be refused here. m_rows counts finished rows,
        // hence the +1 for the number users see.
        if (values.size() != m_table.columns.size()) {
            *error = where(m_table.name) + u"в строке %1 не то число значений"_s.arg(m_rows + 1);
            return false;
        }
        // Each placeholder is bound again for each row, so no value of the previous row can remain
        // in the reused statement.
        for (qsizetype i = 0; i < m_binds.size(); ++i) {
            const QVariant &v = values.at(m_binds.at(i).source);
            // Dates are stored as text. Columns the program knows take the date alone, while an
            // added column also keeps the time of day, since nothing is known of how it is used.
            if (v.typeId() == QMetaType::QDateTime) {
                bool dropped = false;
                m_insert.bindValue(int(i), dateText(v.toDateTime(), m_binds.at(i).programColumn, &dropped));
                if (dropped)
                    ++m_timesDropped;
            } else {
                m_insert.bindValue(int(i), v);
            }
        }
        if (!m_insert.exec()) {
            *error = where(m_table.name) + u"строка %1 не записана в %2: %3"_s.arg(m_rows + 1)
                                                 .arg(m_file.target, sqlReason(m_insert.lastError()));
            return false;
        }
        // Without l2 or l13 a row cannot vote on the offset. l15 is optional, and an empty value
        // stands in for it.
        if (m_current.kind == Kind::Recipe && m_l2 >= 0 && m_l13 >= 0)
            detector.addRow(values.at(m_l2), values.at(m_l13), m_l15 >= 0 ? values.at(m_l15) : QVariant());
        if (m_bdTable >= 0) {
            // Trimming serves only to tell blank names, which are passed over. The name is stored
            // as the list spells it, and importBlList looks for the table under that spelling.
            const QString name = values.at(m_bdTable).toString();
            if (!name.trimmed().isEmpty())
                recipeTables.append({name, m_bdName >= 0 ? values.at(m_bdName).toString() : QString()});
        }
        ++m_rows;
        // The step is tested first because a step of zero would divide by zero. With a step of
        // 1000 and 2500 declared rows, messages appear after 1000 and 2000 rows.
        if (m_options.progress && m_options.progressStep > 0 && m_rows % m_options.progressStep == 0
            && m_table.declaredRows > m_options.progressStep) {
            m_options.progress(u"  %1: %2 из %3"_s.arg(m_table.name, QString::number(m_rows),
                                                         QString::number(m_table.declaredRows)));
        }
        return true;
    }

    bool endTable(qint64 rowsRead, QString *error) override
    {
        // The statement belongs to the table just finished; beginTable prepares another for the
        // next one.
        m_insert = QSqlQuery();
        // The counter is carried over only when the source has one, its column became the primary
        // key and the target table counts with AUTOINCREMENT. keepNextKey leaves the bare reason
        // in *error, and the table and file are put in front of it here.
        if (m_autoKeyColumn >= 0 && m_table.lastAutoNumber > 0 && hasAutoIncrement(m_db, m_current.target)
            && !keepNextKey(error)) {
            *error = where(m_table.name) + u"следующий номер записи не сохранён в %1: "_s.arg(m_file.target) + *error;
            return false;
        }
        if (m_timesDropped > 0) {
            m_report.notes << u"%1: в таблице «%2» отброшено время суток (программа хранит только даты), значений: %3"_s.arg(
                m_source.displayName(), m_table.name, QString::number(m_timesDropped));
        }
        m_file.tables.append({m_current.target, rowsRead});
        return true;
    }

private:
    // Ties one placeholder of the INSERT to a source column; programColumn is false for a column
    // that was added to the table.
    struct Bind
    {
        qsizetype source;
        bool programColumn;
    };

    QString where(const QString &table) const
    {
        return u"%1, таблица «%2»: "_s.arg(m_source.displayName(), table);
    }

    // Keys given out and deleted in the old file stay unused here too.
    bool keepNextKey(QString *error)
    {
        // SQLite stores the highest key handed out in sqlite_sequence, and the next row gets at
        // least one more. If the old table had reached 120 but its last remaining row is 100, seq
        // stands at 100 after the copy and is raised to 120, so the next row becomes 121.
        QSqlQuery q(m_db);
        q.prepare(u"SELECT seq FROM sqlite_sequence WHERE name = ?"_s);
        q.addBindValue(m_current.target);
        if (!q.exec()) {
            *error = sqlReason(q.lastError());
            return false;
        }
        const bool present = q.next();
        // The counter is only ever raised: lowering it could hand out a key that a copied row
        // already uses.
        if (present && q.value(0).toLongLong() >= m_table.lastAutoNumber)
            return true;
        QSqlQuery w(m_db);
        // The entry appears with the first insert, so an empty table has none yet and needs an
        // INSERT. Both statements take seq first and the name second, which lets them share the
        // bindings below.
        w.prepare(present ? u"UPDATE sqlite_sequence SET seq = ? WHERE name = ?"_s
                          : u"INSERT INTO sqlite_sequence (seq, name) VALUES (?, ?)"_s);
        w.addBindValue(m_table.lastAutoNumber);
        w.addBindValue(m_current.target);
        if (!w.exec()) {
            *error = sqlReason(w.lastError());
            return false;
        }
        return true;
    }

    QSqlDatabase &m_db;
    TableSource &m_source;
    const ImportOptions &m_options;
    ImportReport &m_report;
    ImportedFile &m_file;
    QString m_menuTable;
    QList<Planned> m_plan;
    qsizetype m_next = 0;
    Planned m_current;
    SourceTable m_table;
    QList<Bind> m_binds;
    QSqlQuery m_insert;
    qint64 m_rows = 0;
    qint64 m_timesDropped = 0;
    // Index of the source column whose auto-number feeds the primary key, or -1 if the table has
    // none.
    qsizetype m_autoKeyColumn = -1;
    // Source column positions that row reads besides copying, valid for the current table only;
    // negative means that the column is absent or that the table's kind has no use for it.
    qsizetype m_l2 = -1, m_l13 = -1, m_l15 = -1, m_bdTable = -1, m_bdName = -1;
};

// A table the program reads, with whether a file may lack it.
struct ProgramTable
{
    QString name;
    // The program never reads its rows: a file without it loses nothing.
    bool mayBeMissing = false;
};

// What a source file is to the program, for messages.
struct FileRole
{
    QString what;   // "основная база"
    QString option; // the command-line option that names another file
};

QString quotedList(const QStringList &names)
{
    QStringList q;
    for (const QString &n : names)
        q << u"«%1»"_s.arg(n);
    return q.join(u", "_s);
}

QString unreadableText(const TableSource &source, const SourceTable &t)
{
    return u"В файле %1 таблица «%2» не читается (%3)."_s.arg(source.displayName(), t.name, t.unreadable);
}

// The program's tables of one source file, found before anything is written.
struct FilePlan
{
    // In the order they are to be read, which FileWriter::beginTable insists on.
    QList<Planned> tables;
    QStringList createdEmpty; // tables the file lacks that the program can do without
};

// Every table the program needs must be in the file; a file that holds none of them is not the
// file the program asks for.
bool planProgramTables(const TableSource &source, const QList<ProgramTable> &wanted, const FileRole &role,
                       FilePlan *plan, QString *error)
{
    const QList<SourceTable> tables = source.tables();
    QStringList missing;
    QStringList all;
    bool any = false;
    for (const ProgramTable &w : wanted) {
        all << w.name;
        const qsizetype i = findTable(tables, w.name);
        if (i < 0) {
            if (w.mayBeMissing)
                plan->createdEmpty << w.name;
            else
                missing << w.name;
            continue;
        }
        any = true;
        // A damaged table stops the import even if the file could have done without it: its rows
        // exist and would be dropped silently.
        if (!tables.at(i).unreadable.isEmpty()) {
            *error = unreadableText(source, tables.at(i));
            return false;
        }
        plan->tables.append({tables.at(i).name, w.name, Kind::Program});
    }
    // Tested before the missing tables so that a wrong file gets the message that points to the
    // option, while a file that holds some of the tables but not the rest is reported as damaged
    // or wrong.
    if (!any) {
        *error = u"Файл %1 — не %2 старой программы: в нём нет %3 %4. Укажите нужный файл (параметр --%5); "
                 u"имена таблиц берутся из настроек программы."_s.arg(source.displayName(), role.what,
                                                                       all.size() == 1 ? u"её таблицы"_s
                                                                                       : u"ни одной из её таблиц"_s,
                                                                       quotedList(all), role.option);
        return false;
    }
    if (!missing.isEmpty()) {
        *error = u"В файле %1 нет %2 программы %3: файл повреждён или это не тот файл."_s.arg(
            source.displayName(), missing.size() == 1 ? u"таблицы"_s : u"таблиц"_s, quotedList(missing));
        return false;
    }
    return true;
}

// The recipe-base list names the recipe tables: without it, or without its column of table
// names, none of them could be found.
bool planBlList(const TableSource &source, const QString &listTable, FilePlan *plan, QString *error)
{
    const QList<SourceTable> tables = source.tables();
    // Only the list itself can be checked at this stage. The recipe tables are known once its rows
    // have been read, so importBlList checks those.
    const qsizetype i = findTable(tables, listTable);
    if (i < 0) {
        *error = u"В файле %1 нет таблицы списка баз рецептур «%2»: без неё не найти таблицы рецептур. Укажите нужный "
                 u"файл (параметр --bl); имя таблицы берётся из настроек программы (раздел Bl, ключ Table_Bl_Bases)."_s
                     .arg(source.displayName(), listTable);
        return false;
    }
    const SourceTable &t = tables.at(i);
    if (!t.unreadable.isEmpty()) {
        *error = unreadableText(source, t);
        return false;
    }
    if (findColumn(t.columns, u"BD_Table"_s) < 0) {
        *error = u"В файле %1 в таблице списка баз рецептур «%2» нет столбца BD_Table, которым список называет "
                 u"таблицы рецептур: файл повреждён или это не тот файл."_s.arg(source.displayName(),
                                                                                                  t.name);
        return false;
    }
    plan->tables.append({t.name, listTable, Kind::BlBases});
    return true;
}

// The work on the stage folder, shared by the three files. It is filled by position in
// replaceDatabaseFolder, so the order of the members matters.
struct Importer
{
    const ImportTarget &target;
    const ImportOptions &options;
    ImportReport &report;
    QString folder; // where the new database files are written

    // Tells the user which tables of the source were left behind. `used` must hold the names as
    // the source spells them, apart from letter case.
    void reportUnused(TableSource &source, const QList<SourceTable> &tables, const QStringList &used)
    {
        for (const SourceTable &t : tables) {
            bool isUsed = false;
            for (const QString &u : used)
                isUsed = isUsed || u.compare(t.name, Qt::CaseInsensitive) == 0;
            if (!isUsed)
                report.skipped << u"%1: таблица «%2» — не используется программой"_s.arg(source.displayName(), t.name);
        }
    }

    // Sets the plan and requests the tables from the same list, so the order asked for and the
    // order expected cannot drift apart.
    bool readPlanned(TableSource &source, FileWriter &writer, const QList<Planned> &planned, QString *error)
    {
        QStringList names;
        for (const Planned &p : planned)
            names << p.source;
        writer.expect(planned);
        return source.read(names, writer, error);
    }

    // Creates the tables first and then opens the transaction that takes the rows. One transaction
    // per file spares SQLite a commit for each row; finish must follow, or the rows are lost when
    // the connection closes.
    bool begin(StageDb &stageDb, data::DbFile kind, const QString &file, QString *error)
    {
        QSqlDatabase &db = stageDb.db();
        if (!db.open()) {
            *error = u"Не удалось создать файл базы %1: %2."_s.arg(file, sqlReason(db.lastError()));
            return false;
        }
        QString err;
        if (!data::createSchema(db, kind, target.tables, &err)) {
            *error = u"Не удалось создать таблицы в файле базы %1: %2."_s.arg(file, sqlReason(err));
            return false;
        }
        if (!db.transaction()) {
            *error = u"Не удалось начать запись в файл базы %1: %2."_s.arg(file, sqlReason(db.lastError()));
            return false;
        }
        return true;
    }

    bool finish(StageDb &stageDb, const QString &file, QString *error)
    {
        if (!stageDb.db().commit()) {
            *error = u"Не удалось записать файл базы %1: %2."_s.arg(file, sqlReason(stageDb.db().lastError()));
            stageDb.db().rollback();
            return false;
        }
        return true;
    }

    // Only reports: the tables get an entry with 0 rows in the summary and a note.
    void noteCreatedEmpty(const TableSource &source, const FilePlan &plan, ImportedFile &file)
    {
        for (const QString &name : plan.createdEmpty) {
            file.tables.append({name, 0});
            report.notes << u"%1: в файле нет таблицы «%2» — она создана пустой (программа её строк не читает)"_s.arg(
                source.displayName(), name);
        }
    }

    // Copies a file whose tables are all known from the plan. The file joins the report after its
    // commit, so report.files never lists one that failed, though notes made on the way may
    // already be there.
    bool importSimple(TableSource &source, data::DbFile kind, const QString &fileName, const FilePlan &plan,
                      const QStringList &programTables, QString *error)
    {
        ImportedFile file{source.displayName(), fileName, {}};
        // Declared before the writer, so the writer and its query go first when the function
        // returns.
        StageDb stageDb(folder + u'/' + fileName);
        if (!begin(stageDb, kind, fileName, error))
            return false;
        FileWriter writer(stageDb.db(), source, options, report, file, target.tables.menu);
        if (!readPlanned(source, writer, plan.tables, error))
            return false;
        if (!finish(stageDb, fileName, error))
            return false;
        noteCreatedEmpty(source, plan, file);
        reportUnused(source, source.tables(), programTables);
        report.files.append(file);
        return true;
    }

    // Settles the offset from the option or from the votes of the recipe headers, and records in
    // words where it came from. Without the option, anything but full agreement is an error.
    bool decideOffset(const OffsetDetector &d, QString *error)
    {
        // Each entry pairs an offset with the number of rows that speak for it, such as "5 — 40
        // строк", for the message about headers that disagree.
        QStringList votes;
        for (auto it = d.votes().cbegin(); it != d.votes().cend(); ++it)
            votes << u"%1 — %2"_s.arg(it.key()).arg(rowsText(it.value()));
        QString found;
        switch (d.outcome()) {
        case OffsetDetector::Outcome::Agreeing:
            found = u"заголовки рецептур (%1) дают %2"_s.arg(rowsText(d.headerRows()), QString::number(d.offset()));
            break;
        case OffsetDetector::Outcome::Disagreeing:
            found = u"строки-заголовки рецептур расходятся: %1"_s.arg(votes.join(u"; "_s));
            break;
        case OffsetDetector::Outcome::None:
            found = u"в таблицах рецептур нет строк-заголовков (с выходом в l2 и закодированным «0» в l13)"_s;
            break;
        }
        // The option wins over the recipes, but a difference is not hidden: with --offset 7 and
        // headers that give 5, the report holds 7 and its text also states what the headers gave.
        if (options.offset) {
            report.offset = *options.offset;
            report.offsetText = u"задано параметром --offset"_s;
            if (d.outcome() != OffsetDetector::Outcome::Agreeing || d.offset() != *options.offset)
                report.offsetText += u"; "_s + found;
            return true;
        }
        if (d.outcome() == OffsetDetector::Outcome::Agreeing) {
            report.offset = d.offset();
            report.offsetText = u"определено по рецептурам: "_s + found;
            return true;
        }
        *error = u"Смещение кодировки рецептур не определено: %1. Укажите его параметром --offset K (0…999)."_s.arg(found);
        return false;
    }

    // Reads in two passes with one writer inside one transaction: the list, then the recipe tables
    // that its rows name. The list rows are copied as they are, even those whose table is passed
    // over below.
    bool importBlList(TableSource &source, const FilePlan &plan, QString *error)
    {
        ImportedFile file{source.displayName(), target.blFile, {}};
        StageDb stageDb(folder + u'/' + target.blFile);
        if (!begin(stageDb, data::DbFile::BlList, target.blFile, error))
            return false;
        FileWriter writer(stageDb.db(), source, options, report, file, target.tables.menu);
        if (!readPlanned(source, writer, plan.tables, error))
            return false;

        // The recipe tables, each once, as the list names them. A table the list names must be
        // in the file: its recipes would be lost without a word otherwise.
        const QList<SourceTable> tables = source.tables();
        QList<Planned> recipes;
        // The list's own table is entered from the start so that reportUnused does not count it as
        // unused.
        QStringList used{target.tables.blBases};
        for (const FileWriter::ListedTable &listed : std::as_const(writer.recipeTables)) {
            const QString &name = listed.table;
            bool seen = false;
            for (const QString &u : used)
                seen = seen || u.compare(name, Qt::CaseInsensitive) == 0;
            // A recipe base must not write into the program's own tables. This is tested ahead of
            // `seen`, because the list's own name is already in `used` and would otherwise be
            // passed over without a line in the report.
            if (name.compare(data::installTable(), Qt::CaseInsensitive) == 0
                || name.compare(target.tables.blBases, Qt::CaseInsensitive) == 0) {
                report.skipped << u"%1: база рецептур с таблицей «%2» — имя совпадает со служебной таблицей"_s.arg(
                    source.displayName(), name);
                continue;
            }
            // Two rows can name one table, in different case too. If the list has "Soup" and then
            // "SOUP", the table is copied once, under the name "Soup".
            if (seen)
                continue;
            used << name;
            const qsizetype i = findTable(tables, name);
            if (i < 0) {
                *error = u"В файле %1 нет таблицы рецептур «%2», которую называет список баз рецептур (база «%3»): файл "
                         u"повреждён, или таблица удалена, а строка списка осталась."_s.arg(
                             source.displayName(), name, listed.base);
                return false;
            }
            if (!tables.at(i).unreadable.isEmpty()) {
                *error = unreadableText(source, tables.at(i));
                return false;
            }
            // Read under the file's spelling, written under the list's, so the names in the copied
            // list rows match the tables in the new file.
            recipes.append({tables.at(i).name, name, Kind::Recipe});
        }
        if (!readPlanned(source, writer, recipes, error))
            return false;
        // Needs the rows of all recipe tables, so it comes after the second read, and before the
        // commit, so that an undecided offset ends the import with the file unfinished.
        if (!decideOffset(writer.detector, error))
            return false;
        if (!finish(stageDb, target.blFile, error))
            return false;
        QString err;
        // Written on its own after the rows are committed. A failure here still fails the whole
        // import, and the file goes away with the stage.
        if (!data::writeCodeOffset(stageDb.db(), report.offset, &err)) {
            *error = u"Не удалось записать смещение кодировки в файл базы %1: %2."_s.arg(target.blFile, sqlReason(err));
            return false;
        }
        // reportUnused compares with the source's spelling, so that is added beside the names from
        // the list.
        for (const Planned &p : std::as_const(recipes))
            used << p.source;
        reportUnused(source, tables, used);
        report.files.append(file);
        return true;
    }
};

// The folders of `path` that do not exist yet, deepest first.
QStringList missingFolders(const QString &path)
{
    // With /srv present and /srv/a/b asked for, the result is /srv/a/b, then /srv/a. In that order
    // each folder is already empty of the ones below it when runImport removes them.
    QStringList missing;
    QString p = QDir::cleanPath(path);
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        missing << p;
        const QString parent = QFileInfo(p).path();
        // A root is its own parent; if even that does not exist, as with an absent drive, the loop
        // would not end without this.
        if (parent == p)
            break;
        p = parent;
    }
    return missing;
}

QString busyText(const QString &dataRoot)
{
    return u"Корень данных %1 сейчас открыт: в нём работает программа, команда sebestoy-cli или другой импорт. "
           u"Закройте программу, дождитесь окончания команды и повторите импорт."_s.arg(QDir::toNativeSeparators(dataRoot));
}

} // namespace

QString rowsText(qint64 n)
{
    // Russian picks the noun's form by the last digit, except after 11 to 14: 1 and 21 take
    // "строка", 2 and 22 "строки", while 5, 11, 12 and 112 take "строк".
    const qint64 mod100 = n % 100;
    const qint64 mod10 = n % 10;
    QString word = u"строк"_s;
    if (mod10 == 1 && mod100 != 11)
        word = u"строка"_s;
    else if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
        word = u"строки"_s;
    return u"%1 %2"_s.arg(n).arg(word);
}

// Refuses to touch existing database files unless force is set. It runs twice: early, to answer
// before the sources are read, and again under the lock, when the folder's state counts.
bool checkTarget(const ImportTarget &target, bool force, QString *error)
{
    const QStringList present = presentDatabaseFiles(target.dbFolder(), target.fileNames());
    if (present.isEmpty() || force)
        return true;
    *error = u"В папке %1 уже есть файлы баз (%2). Импорт их не заменяет; чтобы заменить их, добавьте --force "
             u"(прежние базы будут сохранены в папке рядом)."_s
                 .arg(QDir::toNativeSeparators(target.dbFolder()), present.join(u", "_s));
    return false;
}

namespace {

// What planSources found in each source; it is complete before the first folder is made.
struct Plans
{
    FilePlan main;
    FilePlan products;
    FilePlan bl;
};

// Opens the sources and finds the tables of each, the recipe-base list first: nothing is
// written before every file is known to hold what the program needs.
bool planSources(TableSource &main, TableSource &products, TableSource &blList, const ImportTarget &target,
                 const ImportOptions &options, Plans *plans, QString *error)
{
    // All three are opened before any is searched, so a file that cannot be opened is reported
    // before a missing table in another.
    for (TableSource *s : {&blList, &main, &products}) {
        if (options.progress)
            options.progress(u"Чтение %1…"_s.arg(s->displayName()));
        if (!s->open(error))
            return false;
    }
    const data::TableNames &n = target.tables;
    // The first failing check ends the chain, and its message is the one the user sees. The second
    // value of an entry marks a table that may be missing; here that is n.nakl alone.
    return planBlList(blList, n.blBases, &plans->bl, error)
        && planProgramTables(main, {{n.suppliers}, {n.price}, {n.real}, {n.nakl, true}, {n.edi}, {n.menu}},
                             {u"основная база"_s, u"main"_s}, &plans->main, error)
        && planProgramTables(products, {{n.products}}, {u"база продуктов"_s, u"products"_s}, &plans->products, error);
}

// A database folder that another process has open must not be replaced under it.
QString sentence(const QString &text)
{
    // The helpers of the stage give bare reasons; this makes them fit to stand alone by raising
    // the first letter and adding a full stop. An empty text stays empty.
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1) + u'.';
}

// A test of the moment, which holds nothing open itself, so it is made once before the work and
// once more right before the swap.
bool checkNotInUse(const DatabaseFolder &db, const ImportTarget &target, QString *error)
{
    const QStringList inUse = databaseFilesInUse(db.path(), target.fileNames());
    if (inUse.isEmpty())
        return true;
    *error = u"Файлы баз в папке %1 открыты другой программой (%2). Закройте её и повторите импорт."_s.arg(
        QDir::toNativeSeparators(db.shown), inUse.join(u", "_s));
    return false;
}

// With the data root held exclusively: clears what killed imports left, writes the new database
// folder complete beside the database folder and swaps it in.
bool replaceDatabaseFolder(TableSource &main, TableSource &products, TableSource &blList, const ImportTarget &target,
                           const ImportOptions &options, const Plans &plans, ImportReport *report, QString *error)
{
    // Declared first: the lock outlives the stage, which is removed on the way out.
    shell::DataRootLock lock;
    if (lock.tryLock(target.dataRoot, shell::DataRootLock::Mode::Exclusive) == shell::DataRootLock::Outcome::Busy) {
        *error = busyText(target.dataRoot);
        return false;
    }
    const DatabaseFolder db = locateDatabaseFolder(target.dataRoot, target.dbSubfolder);
    QString err;
    if (!cleanStaleStages(db, &report->notes, &err)) {
        *error = sentence(err);
        return false;
    }
    // Created after the cleanup on purpose: QFileInfo remembers what it has read, and an object
    // made earlier could miss a folder that the cleanup put back.
    const QFileInfo dbInfo(db.path());
    if (dbInfo.exists() && !dbInfo.isDir()) {
        *error = u"%1 — файл, а не папка баз."_s.arg(QDir::toNativeSeparators(db.shown));
        return false;
    }
    // The cleanup may have put a folder back.
    if (!checkTarget(target, options.force, error) || !checkNotInUse(db, target, error))
        return false;

    Stage stage(db);
    if (!stage.create(&err)) {
        *error = sentence(err);
        return false;
    }
    Importer imp{target, options, *report, stage.newFolder()};
    const data::TableNames &n = target.tables;
    // The steps share the report and stop at the first failure. Returning from here drops the
    // stage and then the lock, and the database folder has not been touched by the new files.
    if (!imp.importBlList(blList, plans.bl, error)
        || !imp.importSimple(main, data::DbFile::Main, target.mainFile, plans.main,
                             {n.suppliers, n.price, n.real, n.nakl, n.edi, n.menu}, error)
        || !imp.importSimple(products, data::DbFile::Products, target.productsFile, plans.products, {n.products},
                             error))
        return false;
    // The user's own files in the database folder stay in it.
    if (dbInfo.isDir() && !carryOver(db.path(), stage.newFolder(), target.fileNames(), &err)) {
        *error = sentence(err);
        return false;
    }
    // A program may have opened the files while the sources were read.
    if (!checkNotInUse(db, target, error))
        return false;
    // A backup is wanted only if database files are about to be replaced, which takes force to get
    // this far. A folder with nothing but the user's own files needs none, as those were carried
    // over.
    const bool keepFormer = !presentDatabaseFiles(db.path(), target.fileNames()).isEmpty();
    const QString backupName = backupFolderName(db, QDateTime::currentDateTime());
    // The only step that changes the live folder. options.mover, when given, takes the place of
    // the default way of moving folders.
    if (!installFolder(stage, db, keepFormer, backupName, options.mover ? *options.mover : defaultFolderMover(),
                       &report->backupFolder, &err)) {
        *error = sentence(err) + u" Папка баз осталась прежней."_s;
        return false;
    }
    return true;
}

} // namespace

bool runImport(TableSource &main, TableSource &products, TableSource &blList, const ImportTarget &target,
               const ImportOptions &options, ImportReport *report, QString *error)
{
    *report = ImportReport{};
    // Checked before any file is opened. Both ends are allowed: 0 and 999 pass, -1 and 1000 do
    // not.
    if (options.offset && (*options.offset < 0 || *options.offset > 999)) {
        *error = u"Смещение кодировки должно быть от 0 до 999."_s;
        return false;
    }
    if (!checkTarget(target, options.force, error))
        return false;
    Plans plans;
    if (!planSources(main, products, blList, target, options, &plans, error))
        return false;

    // Only the parent is made here. The stage is written beside the database folder, so the parent
    // must exist, while the database folder itself arrives with the swap.
    const QString dbParent = QFileInfo(QDir::cleanPath(target.dbFolder())).absolutePath();
    // No folder that the import made is left behind by a failure.
    const QStringList created = missingFolders(dbParent);
    // The list of missing folders has to be taken before this call, since afterwards they all
    // exist and could not be told from the user's own.
    if (!QDir().mkpath(dbParent)) {
        *error = u"Не удалось создать папку %1: %2."_s.arg(QDir::toNativeSeparators(dbParent), systemReason(errno));
        return false;
    }

    if (!replaceDatabaseFolder(main, products, blList, target, options, plans, report, error)) {
        // rmdir removes only empty folders, so one that has gained other content in the meantime
        // stays.
        for (const QString &dir : created)
            QDir().rmdir(dir);
        return false;
    }

    if (!target.templatesSubfolder.isEmpty()) {
        const QString templates = target.dataRoot + u'/' + target.templatesSubfolder;
        QString err;
        // The databases are already in place at this point, so a failure here becomes a note with
        // the command that makes up for it, and the import still counts as done.
        if (!cli::addMissingTemplates(templates, &report->addedTemplates, &err)) {
            report->notes << u"Базы перенесены, но шаблоны документов не записаны (%1). Их добавит команда "
                             u"sebestoy-cli init %2, не трогая базы."_s.arg(err, QDir::toNativeSeparators(target.dataRoot));
        }
    }
    // The recipe-base list is read first (its offset may stop the import early); the summary
    // lists the files in their usual order.
    std::rotate(report->files.begin(), report->files.begin() + 1, report->files.end());
    // Taken at the end because a source may add notes while it is being read.
    for (TableSource *s : {&main, &products, &blList}) {
        for (const QString &note : s->notes())
            report->notes << u"%1: %2"_s.arg(s->displayName(), note);
    }
    return true;
}

} // namespace importer
