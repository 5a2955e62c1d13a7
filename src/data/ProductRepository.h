#pragma once
// The products table of the products database. The product card walks it in stored order and
// reads one product at a time; nothing here reads the whole table unless asked to.

#include "data/Database.h"

#include <QHash>
#include "data/ProductColumns.h"

#include <QList>
#include <QStringList>
#include <array>
#include <optional>

namespace data {

// The processing losses of a product: the standard preservation percentage and up to twelve
// named variants, or, for a seasonal product, the twelve months.
struct ProductLosses
{
    bool seasonal = false;
    std::optional<double> standard;                                    // Out
    std::array<QString, products::kLossSlots> names;                   // Список1..12, empty: unused
    std::array<std::optional<double>, products::kLossSlots> values;    // Потери1..12
};

struct Product
{
    int code = 0;
    QString name;     // short name
    QString fullName;
    ProductLosses losses;
};

// A product's code and names, as lists that match products by name read them.
struct ProductNames
{
    int code = 0;
    QString name;     // short name
    QString fullName;
};

class ProductRepository
{
public:
    ProductRepository(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

    shell::Result<int> count();
    // The first product (in stored order) with that code.
    shell::Result<std::optional<Product>> find(int code);
    // The same product's seasonal flag and twelve loss values alone (a seasonal product's
    // monthly yields), read without the other columns; names and standard loss stay empty.
    shell::Result<std::optional<ProductLosses>> seasonalLosses(int code);
    // The same for several products in one statement: each code found, with what
    // seasonalLosses() gives for it.
    shell::Result<QHash<int, ProductLosses>> seasonalLossesOf(const QList<int> &codes);
    // The product at position p (1-based) in stored order.
    shell::Result<std::optional<Product>> at(int position);
    // The last product in stored order.
    shell::Result<std::optional<Product>> last();
    // The product just after (before) the first product with that code in stored order; nothing
    // at the end (the start), or when no product has that code. One seek on the stored order,
    // wherever the product stands.
    shell::Result<std::optional<Product>> after(int code);
    shell::Result<std::optional<Product>> before(int code);
    // The 1-based position of the first product with that code; 0 when there is none.
    shell::Result<int> positionOf(int code);
    // 0 for an empty table.
    shell::Result<int> largestCode();
    // Every product's full name in stored order (the picker); empty for a product without one.
    shell::Result<QStringList> fullNames();
    // Every product's code and names in stored order.
    shell::Result<QList<ProductNames>> allNames();
    // The products database's change mark (Database::changeMark): what was read from the table
    // under an equal mark is still what it holds.
    shell::Result<std::optional<ChangeMark>> changeMark() { return m_db.changeMark(); }

    // A new product with a standard preservation of 100.
    shell::Status add(int code, const QString &name, const QString &fullName);
    shell::Result<bool> setNames(int code, const QString &name, const QString &fullName);
    shell::Result<bool> setSeasonal(int code, bool seasonal);
    shell::Result<bool> setLosses(int code, const ProductLosses &losses);
    shell::Result<bool> remove(int code);

    const QString &tableName() const { return m_table; }

private:
    static const QString &selectColumns();
    enum class Direction { Forward, Backward };
    // The first product in stored order (the last one going backward) that `where` admits.
    shell::Result<std::optional<Product>> first(const QString &where, const QVariantList &binds,
                                                Direction direction = Direction::Forward);
    // SQL text: the stored-order key of the first product with the code bound to it.
    QString rowKeyOfCode() const;
    // The stored-order key (rowid, or the server's order column) of the first product with that code.
    shell::Result<std::optional<qint64>> rowKeyOf(int code);
    shell::Result<bool> updateFirst(int code, const QString &assignments, QVariantList values);

    Database &m_db;
    QString m_table;
};

} // namespace data
