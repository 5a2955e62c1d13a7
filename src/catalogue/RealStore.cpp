/*
 * Serves the points of sale by position through the shared cursor of the main connection. Each
 * operation runs Activate_Base's query again before it moves, so a position counts the rows as
 * they are stored at that moment. Deleting a row shifts those after it, and a caller that holds
 * positions from an earlier list has to refresh them.
 */
#include "catalogue/RealStore.h"

#include "catalogue/StoredValues.h"
#include "data/Cursor.h"
#include "shell/AppState.h"

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Activate_Base and record p current.
bool atPosition(int p)
{
    const int count = Activate_Base();
    // An empty table or a rejected query gives a count of 0, which turns down every p.
    if (p < 1 || p > count)
        return false;
    data::DB_Move(p, 1);
    // DB_AbsolutePosition counts from 0 and p from 1: for p = 3 it must be 2, which confirms that
    // the move arrived.
    return data::DB_AbsolutePosition() == p - 1;
}

} // namespace

int Activate_Base()
{
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT * FROM %1"_s.arg(data::quoteIdent(shell::appState().realTable))))
        return 0;
    return std::max(0, data::DB_RecordCount());
}

QStringList realNames()
{
    QStringList names;
    if (Activate_Base() <= 0)
        return names;
    data::DB_MoveFirst();
    while (!data::DB_EOF()) {
        names.append(storedText(data::DB_Field(u"l1"_s)));
        data::DB_MoveNext();
    }
    return names;
}

std::optional<int> realIdAt(int p)
{
    if (!atPosition(p))
        return std::nullopt;
    return storedInt(data::DB_Field(u"ID"_s));
}

bool renameRealAt(int p, const QString &name)
{
    // Editing starts only when the cursor is on the wanted row; otherwise another row would be
    // renamed.
    if (!atPosition(p) || !data::DB_Edit())
        return false;
    data::DB_SetField(u"l1"_s, name);
    if (data::DB_Update())
        return true;
    data::DB_CancelUpdate();
    return false;
}

std::optional<int> addReal(const QString &name)
{
    // Puts the whole table under the cursor for DB_AddNew. The count is ignored because an empty
    // table can take a row too.
    Activate_Base();
    if (!data::DB_AddNew())
        return std::nullopt;
    data::DB_SetField(u"l1"_s, name);
    if (!data::DB_Update()) {
        data::DB_CancelUpdate();
        return std::nullopt;
    }
    const QString table = data::quoteIdent(shell::appState().realTable);
    // This replaces the record set with a single row, so any positioned access afterwards has to
    // start from Activate_Base again, as atPosition does.
    if (!data::DB_Query(u"SELECT MAX(ID) AS Expr1000 FROM %1"_s.arg(table)) || data::DB_RecordCount() <= 0)
        return std::nullopt;
    return storedInt(data::DB_Field(u"Expr1000"_s));
}

bool deleteRealAt(int p)
{
    return atPosition(p) && data::DB_Delete();
}

} // namespace catalogue
