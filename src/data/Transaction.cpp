/*
 * Brackets body between begin and commit on db. error may be null, and it stays untouched when
 * body returns false.
 */
#include "data/Transaction.h"

#include <QSqlError>

namespace data {

bool inTransaction(QSqlDatabase &db, QString *error, const std::function<bool()> &body)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!body()) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        // Taken before the rollback, which could replace the last error.
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace data
