/*
 * Reads the points of sale through the shared cursor, once as names for a list and once to turn a
 * list position back into an ID; both run the same query, so a position stands for the same row
 * only while the table is unchanged.
 */
#include "menu/RealList.h"

#include "data/Cursor.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"

namespace menu {

namespace {

bool queryReal()
{
    data::DB_Select(data::kConnMain);
    return data::DB_Query(QStringLiteral("SELECT * FROM ") + data::quoteIdent(shell::appState().realTable));
}

} // namespace

QStringList readRealNames()
{
    QStringList names;
    if (!queryReal())
        return names;
    const int n = data::DB_RecordCount();
    if (n <= 0)
        return names;
    data::DB_MoveFirst();
    for (int i = 0; i < n; ++i) {
        names.append(data::DB_Field(QStringLiteral("l1")).toString());
        if (i + 1 < n)
            data::DB_MoveNext();
    }
    return names;
}

int ShowKodReal(int lngNumber)
{
    const bool ok = queryReal();
    const int n = ok ? data::DB_RecordCount() : 0;
    // The count is 0 after a failed query, so position 1 is refused too; position 3 takes two
    // moves from the first record.
    if (lngNumber < 1 || lngNumber > n) {
        platform::showMessage(QStringLiteral("Себестой"), QStringLiteral("Ошибка, точка реализации отсутствует в списке"));
        return -1;
    }
    data::DB_MoveFirst();
    for (int i = 1; i < lngNumber; ++i)
        data::DB_MoveNext();
    return data::DB_Field(QStringLiteral("ID")).toInt();
}

} // namespace menu
