#pragma once
// One transaction around a piece of work on a Qt SQL connection.

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace data {

// Runs `body` inside one transaction: committed when it returns true, rolled back otherwise
// (a failed commit is rolled back too). The engine's reason goes to *error when the transaction
// itself fails; `body` reports its own failures.
bool inTransaction(QSqlDatabase &db, QString *error, const std::function<bool()> &body);

} // namespace data
