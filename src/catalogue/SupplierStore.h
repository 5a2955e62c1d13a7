#pragma once
// The suppliers table (main database, connection 1): ID, name l1, comment l2.

#include <QList>
#include <QString>
#include <optional>

namespace catalogue {

struct SupplierRow
{
    int id = 0;
    QString name;
    QString comment;
};

QList<SupplierRow> suppliersAll();
// Appends an empty supplier; its ID.
std::optional<int> addSupplier();
bool deleteSupplier(int id);
// Stores the name (column 1) or the comment (column 2) of supplier `id`.
bool storeSupplierText(int id, bool comment, const QString &text);

} // namespace catalogue
