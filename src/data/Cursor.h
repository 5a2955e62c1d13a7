#pragma once
// The connection registry and the cursor: every database operation of the program goes through
// here. Each registered file has one current record set; DB_Query replaces it, so callers select
// a connection, query what they need and walk it with the moves. Failures are reported through
// the dialogs interface (title "Себестой") and leave the data unchanged.
//
// Record sets behave like updatable dynasets: absolute position, record count, BOF/EOF, find,
// fields by name (case-insensitive, Cyrillic included), Null as a distinct value (a null
// QVariant), and add/edit/delete on a record set over one table.

#include "data/SqlIdentifier.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace data {

// Connection numbers, fixed by the order of opening at start-up.
constexpr int kConnMain = 1;     // main database: suppliers, price rows, points of sale, units, menus
constexpr int kConnProducts = 2; // products database
constexpr int kConnBl = 3;       // recipe-base list and recipe tables

// Registry. DB_Init also closes the connections of an earlier registration (tests, re-start).
void DB_Init();
// Opens `fileName` of the database folder (shell::appState().dbFolderPath()) with a record set
// on `source` (a table name or a query text) and makes it the current connection.
// Returns false (after its message) when nothing was opened.
bool DB_Open(const QString &fileName, const QString &source);
// The same with an empty record set on `table` (which must exist), for callers that query
// before they read: nothing of the table is read.
bool DB_OpenEmpty(const QString &fileName, const QString &table);
void DB_Select(int connection);
// The number of the current connection (0 when none).
int DB_CurrentConnection();
// Number of registered files.
int DB_ConnectionCount();
// The Qt SQL connection of a registered file, for transactions and bulk statements
// (invalid when not registered). Its record set is not touched.
QSqlDatabase DB_Database(int connection);

// Record set of the current connection.
bool DB_Query(const QString &sql, const QVariantList &binds = {});
QVariant DB_Field(const QString &name); // null QVariant for Null, or when there is no current record
bool DB_HasField(const QString &name);
bool DB_SetField(const QString &name, const QVariant &value);
// Changes are possible on a record set over one table (a table name or a one-table SELECT):
// DB_AddNew/DB_Edit on any other set (a join, a total, DISTINCT) are refused with a message, and
// the DB_SetField/DB_Update calls that follow do nothing more. A move, a find or a query drops an
// unstored change. After DB_Update of a new record the new record is the current one; it is the
// last record of the set, and DB_LastInsertId() gives its rowid (the `ID` of a table with an
// auto key). After DB_Update of an edit the current record shows the values as stored.
// After DB_Delete there is no current record until a move; DB_MoveNext reaches the record that
// followed the deleted one.
bool DB_AddNew();
bool DB_Edit();
bool DB_Update();
void DB_CancelUpdate();
bool DB_Delete();
qint64 DB_LastInsertId();
void DB_MoveFirst();
void DB_MoveNext();
void DB_MovePrevious();
void DB_MoveLast();
void DB_Move(int n, int mode);
// Criteria: an SQL condition over the record set's columns, with ? placeholders for `binds`.
// True when a record was found. No match leaves no current record (NoMatch true, EOF as after
// the last record) and shows nothing; criteria the engine rejects are shown with its reason.
bool DB_FindFirst(const QString &criteria, const QVariantList &binds = {});
bool DB_NoMatch();
// The number of records of the current set; the set is read whole, so the count is always
// complete and never depends on what another connection's query left in the position mark.
int DB_RecordCount();
int DB_Position();
bool DB_BOF();
bool DB_EOF();
// Fields of the current record set, in the order of the result.
int DB_FieldCount();
QString DB_FieldName(int index);

// Runs a statement (INSERT, UPDATE, DELETE, ...) with bound values on the current connection,
// leaving its record set and the position mark alone. Returns the number of rows changed, or -1
// after a message with the engine's reason.
int DB_Execute(const QString &sql, const QVariantList &binds = {});

// The 0-based absolute position of the current record, -1 when none (does not touch the mark).
int DB_AbsolutePosition();

// The process-wide position mark: -1 when the last query gave no records, else the 0-based
// position last observed.
int DB_PositionMark();

// Display name of a recipe base by its table name; empty when not listed.
QString GetBaseName(const QString &recipeTable);

// Plain message box under the program title.
void DB_Message(const QString &text);


} // namespace data
