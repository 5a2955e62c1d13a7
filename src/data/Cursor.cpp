/*
 * Gives the program global functions over open SQLite files, one of which is current at a time.
 * DB_Open registers a file, opens its engine connection, loads a record set and makes it current;
 * DB_Select changes the choice, and the field, move and search functions work on the current set.
 * All state sits in one registry: the rows, the 1-based current number and the last noted
 * position. A change runs from DB_AddNew or DB_Edit through DB_SetField to DB_Update or
 * DB_CancelUpdate.
 */
#include "data/Cursor.h"

#include "data/DatabaseFile.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace data {

namespace {

const QString kProgramTitle = u"Себестой"_s;
const QString kNoConnection = u"Нет такого подключения к базе"_s;
constexpr int kBusyTimeoutMs = 5000;

// One row of the registry with its slot: the file, its engine connection and its record set.
struct Connection
{
    QString path;
    QString qtName;
    QSqlDatabase db;
    std::unique_ptr<RecordSet> records;
};

struct Registry
{
    std::vector<Connection> rows = std::vector<Connection>(1); // after DB_Init: one empty row
    int current = 0;                 // 1-based row; 0 = none
    int positionMark = -1;
    // Counts the calls of DB_Init and is part of each Qt connection name, so names given after a
    // reset differ from earlier ones.
    int generation = 0;
};

Registry &reg()
{
    static Registry r;
    return r;
}

void closeConnection(Connection &c)
{
    // Record sets and kept statements use the connection, so they go before it closes, and the
    // last handle is emptied before removeDatabase(). The path stays: the caller clears it or
    // drops the row.
    c.records.reset();
    if (c.qtName.isEmpty())
        return;
    forgetKeptStatements(c.qtName);
    c.db.close();
    c.db = QSqlDatabase();
    QSqlDatabase::removeDatabase(c.qtName);
    c.qtName.clear();
}

// The record set of the current connection; nullptr (after the message) when there is none.
RecordSet *currentSet()
{
    Registry &r = reg();
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records) {
        DB_Message(kNoConnection);
        return nullptr;
    }
    return r.rows[size_t(r.current - 1)].records.get();
}

Connection *currentConnection()
{
    Registry &r = reg();
    // Asks for an open engine connection, not for a record set. The pointer leads into the vector,
    // so opening another file, which can move the rows, ends its validity.
    if (r.current < 1 || r.current > int(r.rows.size()) || r.rows[size_t(r.current - 1)].qtName.isEmpty()) {
        DB_Message(kNoConnection);
        return nullptr;
    }
    return &r.rows[size_t(r.current - 1)];
}

void markFrom(const RecordSet &rs)
{
    reg().positionMark = rs.absolutePosition();
}

QString refusalText(const RecordSet &rs)
{
    return u"Изменить этот набор записей нельзя: %1. Записи в базе не изменены."_s.arg(rs.readOnlyReason());
}

bool execOn(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

// Opens the engine connection of a registered file: shared access through WAL and a busy
// timeout, so that a second copy of the program waits for a lock instead of failing.
bool openEngine(Connection &c, const QString &fileName, QString *error)
{
    Registry &r = reg();
    // The row must already stand in the registry, since its number comes from its address: in
    // generation 2 the second row becomes sebestoy-2-2. Once the name is set, closeConnection()
    // can clean up after a failure at a later step.
    c.qtName = u"sebestoy-%1-%2"_s.arg(r.generation).arg(&c - r.rows.data() + 1);
    c.db = QSqlDatabase::addDatabase(u"QSQLITE"_s, c.qtName);
    c.db.setDatabaseName(c.path);
    c.db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(kBusyTimeoutMs));
    if (!c.db.open()) {
        *error = c.db.lastError().text();
        return false;
    }
    if (!execOn(c.db, u"PRAGMA busy_timeout = "_s + QString::number(kBusyTimeoutMs), error))
        return false;
    // A file on read-only media keeps its journal mode; it can still be read.
    QString ignored;
    execOn(c.db, u"PRAGMA journal_mode = WAL"_s, &ignored);
    // Only a file whose kind is recognised has its schema migrated; a failed migration counts as a
    // failed opening.
    if (const auto kind = dbFileKind(fileName, shell::appState())) {
        if (!migrateSchema(c.db, *kind, TableNames::fromAppState(shell::appState()), error))
            return false;
    }
    return true;
}

} // namespace

void DB_Init()
{
    Registry &r = reg();
    for (Connection &c : r.rows)
        closeConnection(c);
    r.rows.clear();
    r.rows.resize(1);
    r.current = 0;
    r.positionMark = -1;
    ++r.generation;
}

namespace {

// DB_Open, with the record set read from `read`; messages name `source`.
bool openRegistered(const QString &fileName, const QString &source, const QString &read)
{
    Registry &r = reg();
    const QString path = shell::appState().dbFolderPath() + u'/' + fileName;
    // SQLite would create a missing file on opening, so its absence has to be caught first.
    if (!QFileInfo::exists(path)) {
        DB_Message(u"Файл базы отсутствует в списке"_s);
        return false;
    }

    // Register the path (the first row is taken when still empty).
    bool tookEmptyFirst = false;
    if (r.rows.size() == 1 && r.rows[0].path.isEmpty()) {
        r.rows[0].path = path;
        tookEmptyFirst = true;
    } else {
        for (const Connection &c : r.rows) {
            if (c.path == path) {
                DB_Message(u"К этой базе уже подключены"_s);
                return false;
            }
        }
        r.rows.emplace_back();
        r.rows.back().path = path;
    }
    // No path is registered twice, so the match is the row filled above; with one file already
    // open the new one gets number 2, the number DB_Select takes.
    int row = 0;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        if (r.rows[i].path == path) {
            row = int(i) + 1;
            break;
        }
    }
    if (row == 0) {
        DB_Message(u"Нет базы в списке подключений"_s);
        return false;
    }

    // A file that cannot be opened is not kept in the registry: the registry is as before.
    auto unregister = [&]() {
        // Only the newest row is removed, so the numbers of the other connections hold; current is
        // not touched until the opening has succeeded.
        closeConnection(r.rows[size_t(row - 1)]);
        if (tookEmptyFirst)
            r.rows[0].path.clear();
        else
            r.rows.erase(r.rows.begin() + (row - 1));
    };

    // The probe runs before the engine opens the file, so a file it rejects is neither switched to
    // WAL nor migrated.
    const ProbeResult probe = probeDatabaseFile(path);
    if (!probe.ok) {
        unregister();
        DB_Message(openFailureText(path, probe));
        return false;
    }
    Connection &c = r.rows[size_t(row - 1)];
    QString error;
    if (!openEngine(c, fileName, &error)) {
        unregister();
        DB_Message(openFailureText(path, ProbeResult{false, false, error}));
        return false;
    }
    auto rs = std::make_unique<RecordSet>();
    if (!rs->load(c.db, read, {}, &error)) {
        rs.reset(); // it holds the connection too
        unregister();
        DB_Message(u"Не удалось открыть набор записей «%1» в файле базы «%2»:\n%3"_s.arg(source, path, error));
        return false;
    }
    c.records = std::move(rs);
    r.current = row;
    markFrom(*c.records);
    return true;
}

} // namespace

bool DB_Open(const QString &fileName, const QString &source)
{
    return openRegistered(fileName, source, source);
}

bool DB_OpenEmpty(const QString &fileName, const QString &table)
{
    // WHERE 0 is true for no row, so the set has the table's columns but no rows. Messages name
    // the table, not this query.
    return openRegistered(fileName, table, u"SELECT * FROM %1 WHERE 0"_s.arg(quoteIdent(table)));
}

void DB_Select(int connection)
{
    Registry &r = reg();
    // A number outside the rows selects nothing and shows no message; a later DB_Field, for
    // example, reports it. An unopened row can be selected, with the same outcome.
    r.current = connection >= 1 && connection <= int(r.rows.size()) ? connection : 0;
}

int DB_CurrentConnection()
{
    return reg().current;
}

int DB_ConnectionCount()
{
    int n = 0;
    // Counts open connections, not rows: right after DB_Init there is one row and the count is 0.
    for (const Connection &c : reg().rows)
        n += c.qtName.isEmpty() ? 0 : 1;
    return n;
}

QSqlDatabase DB_Database(int connection)
{
    Registry &r = reg();
    if (connection < 1 || connection > int(r.rows.size()) || r.rows[size_t(connection - 1)].qtName.isEmpty())
        return QSqlDatabase();
    // The handle shares the registry's connection, so a caller must drop it before DB_Init removes
    // the connection.
    return r.rows[size_t(connection - 1)].db;
}

bool DB_Query(const QString &sql, const QVariantList &binds)
{
    Connection *c = currentConnection();
    if (!c)
        return false;
    // The same query over an unchanged file gives the same rows: keep them.
    if (c->records && c->records->holdsResultOf(sql, binds)) {
        c->records->rewind();
        markFrom(*c->records);
        return true;
    }
    // Loaded aside and swapped in only on success; a failed query costs just the change begun on
    // the old set.
    auto rs = std::make_unique<RecordSet>();
    QString error;
    if (!rs->load(c->db, sql, binds, &error)) {
        // The previous record set stays in place.
        if (c->records)
            c->records->cancelUpdate();
        DB_Message(error);
        return false;
    }
    c->records = std::move(rs);
    markFrom(*c->records);
    return true;
}

QVariant DB_Field(const QString &name)
{
    RecordSet *rs = currentSet();
    if (!rs)
        return {};
    // A missing field and a missing connection both give an invalid QVariant after a message;
    // DB_HasField asks quietly.
    const int col = rs->fieldIndex(name);
    if (col < 0) {
        DB_Message(u"Поле «%1» не найдено в наборе записей."_s.arg(name));
        return {};
    }
    return rs->value(col);
}

bool DB_HasField(const QString &name)
{
    Registry &r = reg();
    // Answers no without a message when nothing is open; DB_FieldCount and DB_FieldName are quiet
    // in the same way.
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records)
        return false;
    return r.rows[size_t(r.current - 1)].records->fieldIndex(name) >= 0;
}

int DB_FieldCount()
{
    Registry &r = reg();
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records)
        return 0;
    return r.rows[size_t(r.current - 1)].records->fieldCount();
}

QString DB_FieldName(int index)
{
    Registry &r = reg();
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records)
        return {};
    return r.rows[size_t(r.current - 1)].records->fieldName(index);
}

bool DB_SetField(const QString &name, const QVariant &value)
{
    RecordSet *rs = currentSet();
    if (!rs)
        return false;
    QString error;
    // An empty error means a refusal without a message, here and in DB_Update, so the return value
    // has to be checked.
    if (!rs->setField(name, value, &error)) {
        if (!error.isEmpty())
            DB_Message(error);
        return false;
    }
    return true;
}

namespace {

// Starts an add or an edit of the current record set; a set that cannot be changed, or a
// start the engine refuses, is reported and leaves nothing in progress.
bool beginChange(bool (RecordSet::*begin)(QString *), const QString &failureText)
{
    RecordSet *rs = currentSet();
    if (!rs)
        return false;
    if (!rs->updatable()) {
        rs->refuse();
        DB_Message(refusalText(*rs));
        return false;
    }
    QString error;
    if (!(rs->*begin)(&error)) {
        rs->refuse();
        DB_Message(failureText + error);
        return false;
    }
    return true;
}

} // namespace

bool DB_AddNew()
{
    return beginChange(&RecordSet::beginAdd, u"Не удалось добавить запись: "_s);
}

bool DB_Edit()
{
    return beginChange(&RecordSet::beginEdit, u"Не удалось изменить запись: "_s);
}

bool DB_Update()
{
    RecordSet *rs = currentSet();
    if (!rs)
        return false;
    QString error;
    if (!rs->update(&error)) {
        if (!error.isEmpty())
            DB_Message(u"Не удалось сохранить запись: "_s + error);
        return false;
    }
    return true;
}

void DB_CancelUpdate()
{
    if (RecordSet *rs = currentSet())
        rs->cancelUpdate();
}

bool DB_Delete()
{
    RecordSet *rs = currentSet();
    if (!rs)
        return false;
    // Deleting has no begin step, so the check that beginChange() makes for adds and edits is made
    // here.
    if (!rs->updatable()) {
        DB_Message(refusalText(*rs));
        return false;
    }
    QString error;
    if (!rs->deleteCurrent(&error)) {
        DB_Message(u"Не удалось удалить запись: "_s + error);
        return false;
    }
    return true;
}

qint64 DB_LastInsertId()
{
    Registry &r = reg();
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records)
        return 0;
    return r.rows[size_t(r.current - 1)].records->lastInsertId();
}

int DB_Execute(const QString &sql, const QVariantList &binds)
{
    Connection *c = currentConnection();
    if (!c)
        return -1;
    // The statement runs beside the record set and does not reload it, so rows read earlier show
    // no change until DB_Query loads them again. A failure gives -1; an UPDATE or DELETE that
    // matches nothing gives 0.
    QSqlQuery q(c->db);
    if (!q.prepare(sql)) {
        DB_Message(q.lastError().text());
        return -1;
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        DB_Message(q.lastError().text());
        return -1;
    }
    return q.numRowsAffected();
}

void DB_MoveFirst()
{
    RecordSet *rs = currentSet();
    if (!rs)
        return;
    rs->moveFirst(); // an empty set is no error here
    markFrom(*rs);
}

void DB_MoveNext()
{
    RecordSet *rs = currentSet();
    if (!rs)
        return;
    // Loops should test DB_EOF() before each step, as GetBaseName() does; a step that the set
    // refuses brings a message.
    if (!rs->moveNext())
        DB_Message(u"Нет текущей записи: достигнут конец набора записей."_s);
    markFrom(*rs);
}

void DB_MovePrevious()
{
    RecordSet *rs = currentSet();
    if (!rs)
        return;
    if (!rs->movePrevious())
        DB_Message(u"Нет текущей записи: достигнуто начало набора записей."_s);
    markFrom(*rs);
}

void DB_MoveLast()
{
    RecordSet *rs = currentSet();
    if (!rs)
        return;
    rs->moveLast(); // like the move to the first, nothing to do on an empty set
    markFrom(*rs);
}

void DB_Move(int n, int mode)
{
    RecordSet *rs = currentSet();
    if (!rs)
        return;
    // Mode 1 goes to record n counted from 1, so n = 1 becomes moveTo(0). With another mode n - 1
    // is a distance: 3 goes two records on, 1 stays, 0 goes one back.
    if (mode == 1) {
        if (!rs->moveTo(n - 1))
            DB_Message(u"Нет записи с номером %1: в наборе %2 записей."_s.arg(n).arg(rs->count()));
        return;
    }
    if (!rs->moveBy(n - 1))
        DB_Message(u"Нет текущей записи: переход на %1 записей невозможен."_s.arg(n - 1));
}

bool DB_FindFirst(const QString &criteria, const QVariantList &binds)
{
    RecordSet *rs = currentSet();
    if (!rs)
        return false;
    QString error;
    if (!rs->findFirst(criteria, binds, &error)) {
        DB_Message(u"Не удалось выполнить поиск записи: "_s + error);
        return false;
    }
    // False means either a failed search, which was reported, or no match, which was not.
    return !rs->noMatch();
}

bool DB_NoMatch()
{
    Registry &r = reg();
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records)
        return true;
    return r.rows[size_t(r.current - 1)].records->noMatch();
}

int DB_RecordCount()
{
    RecordSet *rs = currentSet();
    if (!rs)
        return 0;
    // The whole set is in memory, so the count is always complete and always of this set.
    markFrom(*rs);
    return rs->count();
}

int DB_Position()
{
    Registry &r = reg();
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records) {
        DB_Message(kNoConnection);
        return -1;
    }
    const RecordSet &rs = *r.rows[size_t(r.current - 1)].records;
    markFrom(rs);
    // Adds 1 to the set's own position: 4 gives 5. Without a record set the result is -1 after a
    // message, while DB_AbsolutePosition() gives -1 quietly.
    return rs.absolutePosition() + 1;
}

bool DB_BOF()
{
    Registry &r = reg();
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records)
        return true;
    return r.rows[size_t(r.current - 1)].records->bof();
}

bool DB_EOF()
{
    Registry &r = reg();
    // Without a record set both ends count as reached, so a loop on DB_EOF() stops at once.
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records)
        return true;
    return r.rows[size_t(r.current - 1)].records->eof();
}

int DB_AbsolutePosition()
{
    Registry &r = reg();
    if (r.current < 1 || r.current > int(r.rows.size()) || !r.rows[size_t(r.current - 1)].records)
        return -1;
    return r.rows[size_t(r.current - 1)].records->absolutePosition();
}

int DB_PositionMark()
{
    // The position as last noted, not the one the set has now: DB_Move and DB_FindFirst leave it
    // as it was, while DB_Position and DB_RecordCount bring it up to date.
    return reg().positionMark;
}

QString GetBaseName(const QString &recipeTable)
{
    // Leaves kConnBl current with its record set replaced, so the caller must select its own
    // connection again.
    DB_Select(kConnBl);
    if (!DB_Query(u"SELECT * FROM "_s + quoteIdent(shell::appState().blBasesTable)))
        return {};
    DB_MoveFirst();
    while (!DB_EOF()) {
        const QVariant table = DB_Field(u"BD_Table"_s);
        // A NULL would turn into an empty text and match an empty recipeTable, so it is passed
        // over. The first exact match wins; no match gives an empty string.
        if (!table.isNull() && table.toString() == recipeTable)
            return DB_Field(u"BD_Name"_s).toString();
        DB_MoveNext();
    }
    return {};
}

void DB_Message(const QString &text)
{
    platform::dialogs().message(kProgramTitle, text, platform::Icon::None, platform::Buttons::Ok);
}


} // namespace data
