/*
 * Reads and edits the suppliers table through the data layer's current record set: a query picks
 * the rows, and the field, move, edit and delete calls after it act on what it found. The public
 * functions therefore select the main connection and run their own query first. Failures come back
 * as an empty list, nullopt or false, without a message.
 */
#include "catalogue/SupplierStore.h"

#include "catalogue/StoredValues.h"
#include "data/Cursor.h"
#include "shell/AppState.h"

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString suppliersTable()
{
    return data::quoteIdent(shell::appState().suppliersTable);
}

bool querySupplier(int id)
{
    data::DB_Select(data::kConnMain);
    // True only when the query ran and found a row, which is then the current one for the caller's
    // edit or delete.
    return data::DB_Query(u"SELECT * FROM %1 WHERE ID = ?"_s.arg(suppliersTable()), {id}) && data::DB_RecordCount() > 0;
}

} // namespace

QList<SupplierRow> suppliersAll()
{
    QList<SupplierRow> rows;
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT * FROM %1"_s.arg(suppliersTable())) || data::DB_RecordCount() <= 0)
        return rows;
    data::DB_MoveFirst();
    while (!data::DB_EOF()) {
        rows.append({storedInt(data::DB_Field(u"ID"_s)).value_or(0), storedText(data::DB_Field(u"l1"_s)),
                     storedText(data::DB_Field(u"l2"_s))});
        data::DB_MoveNext();
    }
    return rows;
}

std::optional<int> addSupplier()
{
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(u"SELECT * FROM %1 WHERE ID = -1"_s.arg(suppliersTable())) || !data::DB_AddNew())
        return std::nullopt;
    if (!data::DB_Update()) {
        data::DB_CancelUpdate();
        return std::nullopt;
    }
    if (!data::DB_Query(u"SELECT MAX(ID) AS Expr1000 FROM %1"_s.arg(suppliersTable())) || data::DB_RecordCount() <= 0)
        return std::nullopt;
    return storedInt(data::DB_Field(u"Expr1000"_s));
}

bool deleteSupplier(int id)
{
    return querySupplier(id) && data::DB_Delete();
}

bool storeSupplierText(int id, bool comment, const QString &text)
{
    if (!querySupplier(id) || !data::DB_Edit())
        return false;
    data::DB_SetField(comment ? u"l2"_s : u"l1"_s, text);
    if (data::DB_Update())
        return true;
    // A refused update is cancelled, so the started edit is not left pending.
    data::DB_CancelUpdate();
    return false;
}

} // namespace catalogue
