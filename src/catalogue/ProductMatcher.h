#pragma once
// Finds the product a price-list line names: by the product code, else by the exact full or
// short name, with case, «ё»/«е» and repeated blanks not counting.

#include "data/ProductRepository.h"

#include <QHash>
#include <QList>
#include <QString>

namespace catalogue {

// A name as it is compared: lower case, «ё» as «е», blanks collapsed and trimmed.
QString matchingKey(const QString &name);

enum class MatchKind {
    None,   // no product found
    ByCode, // the line's code is a product's code
    ByName, // the line's name is a product's full or short name
    Picked, // the user chose the product
};

struct ProductMatch
{
    MatchKind kind = MatchKind::None;
    int productCode = 0;
    QList<int> candidates; // several products carry the line's name: their codes (kind None)
};

class ProductMatcher
{
public:
    explicit ProductMatcher(const QList<data::ProductNames> &products);

    ProductMatch match(const QString &code, const QString &name) const;
    // The product of that code (the first in stored order); nullptr when there is none.
    const data::ProductNames *product(int code) const;
    const QList<data::ProductNames> &products() const { return m_products; }

private:
    QList<data::ProductNames> m_products;
    QHash<int, qsizetype> m_byCode;           // code -> index of its first product
    QHash<QString, QList<int>> m_byName;      // key -> codes of the products with that name
};

} // namespace catalogue
