#pragma once
// Saved menus in the menu table of the main database: one row per product line of each dish,
// a menu being the rows of one (date, point of sale, variant name). Rows carry the dish number
// within the variant so that two identical dishes come back as two; files written before the
// number existed are still read.

#include "data/Database.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace data {

struct SavedMenuKey
{
    QDate date;
    int pointOfSaleId = 0;
    QString variantName;
};

struct SavedMenuRow
{
    QString recipeBaseName;
    QString dishName;
    double output = 0;
    double markupPercent = 0;
    QVariant productCode;
    double cost = 0;
    double gross = 0;
    double net = 0;
    QString shortName;
    QString fullName;
    QVariant dishNumber; // Null on rows written before dish numbers were kept
};

// A date with a saved menu, once for each point of sale that has one on that date.
struct SavedMenuDate
{
    QString date; // as stored, "dd.MM.yyyy"
    QVariant pointOfSaleId;
};

// The variant names saved for one date and point of sale.
struct SavedVariants
{
    QString date; // as stored, "dd.MM.yyyy"
    QVariant pointOfSaleId;
    QStringList variantNames; // in the order first written; a Null name reads as empty text
};

class SavedMenuRepository
{
public:
    SavedMenuRepository(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

    // The date as the table stores it.
    static QString dateText(const QDate &d);

    shell::Result<bool> exists(const SavedMenuKey &key);
    // The variant names saved for the date and point of sale, in the order first written.
    shell::Result<QStringList> variantNames(const QDate &date, int pointOfSaleId);
    // The rows of one saved menu in the order written.
    shell::Result<QList<SavedMenuRow>> rows(const SavedMenuKey &key);
    // Replaces the saved menu `key` by `rows` in one transaction: the old rows stay whole when
    // anything fails.
    shell::Status replace(const SavedMenuKey &key, const QList<SavedMenuRow> &rows);

    enum class SaveOutcome {
        Saved,
        AlreadySaved, // a menu was saved under the key meanwhile; nothing was changed
    };
    // Saves the menu `key` as `rows` in one transaction, deciding against what is stored at that
    // moment: with `overwrite` the menu saved before under the key is replaced; without it a menu
    // found under the key (saved by another user since the caller looked) is left as it is and
    // AlreadySaved comes back, so that the user can be asked again. Two saves of one key at the
    // same time never mix: the second waits for the first to finish and then finds its menu.
    shell::Result<SaveOutcome> save(const SavedMenuKey &key, const QList<SavedMenuRow> &rows, bool overwrite);
    shell::Result<int> remove(const SavedMenuKey &key);
    // The (date, point of sale) pairs of every saved menu in calendar order.
    shell::Result<QList<SavedMenuDate>> dates();
    // Every pair of dates(), in the same order, with the variant names variantNames() gives for
    // it (for a pair without a point of sale, the names saved under it): one query, however many
    // years of menus the table holds.
    shell::Result<QList<SavedVariants>> variantsByDate();

    const QString &tableName() const { return m_table; }

private:
    bool hasDishNumbers();
    bool hasIndexOn(const QStringList &leading);
    // Whether the engine is told (by the statistics of an SQLite file) that the menu index holds
    // many rows per group of its first `columns` columns, and so seeks from one distinct group to
    // the next.
    bool indexHoldsManyRowsPerGroup(int columns);
    // Waits until no other connection saves the same key (on a server; an SQLite file has one
    // writer at a time anyway).
    shell::Status lockKey(const SavedMenuKey &key);
    shell::Status insertRows(const SavedMenuKey &key, const QList<SavedMenuRow> &rows);
    shell::Status insertRowsAsArrays(const SavedMenuKey &key, const QList<SavedMenuRow> &rows, bool withDishNumbers);

    Database &m_db;
    QString m_table;
};

} // namespace data
