/*
 * Resolves a price-list line to a product through two hash indexes that the constructor builds
 * once, one by code and one by normalised name. A lookup tries the code first and turns to the
 * name only when the code is not a number or belongs to no product. Names being indexed and names
 * being looked up must go through the same matchingKey, or equal names would miss each other.
 */
#include "catalogue/ProductMatcher.h"

using namespace Qt::StringLiterals;

namespace catalogue {

QString matchingKey(const QString &name)
{
    QString key = name.simplified().toLower();
    key.replace(u'ё', u'е');
    return key;
}

ProductMatcher::ProductMatcher(const QList<data::ProductNames> &products) : m_products(products)
{
    m_byCode.reserve(m_products.size());
    m_byName.reserve(m_products.size() * 2);
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        const data::ProductNames &p = m_products[i];
        // A product without a code cannot be priced; a second product of one code is never the
        // one a code finds.
        if (p.code <= 0 || m_byCode.contains(p.code))
            continue;
        m_byCode.insert(p.code, i);
        const QString full = matchingKey(p.fullName);
        const QString shortName = matchingKey(p.name);
        for (const QString &key : {full, shortName}) {
            if (key.isEmpty())
                continue;
            QList<int> &codes = m_byName[key];
            // A product whose full and short names give one key would otherwise be entered twice,
            // and match would take its name for an ambiguous one.
            if (!codes.contains(p.code))
                codes.append(p.code);
        }
    }
}

const data::ProductNames *ProductMatcher::product(int code) const
{
    const auto it = m_byCode.constFind(code);
    // The pointer leads into m_products, so it is good only while this matcher lives.
    return it == m_byCode.constEnd() ? nullptr : &m_products[*it];
}

ProductMatch ProductMatcher::match(const QString &code, const QString &name) const
{
    ProductMatch m;
    bool isNumber = false;
    const int number = code.trimmed().toInt(&isNumber);
    if (isNumber && product(number)) {
        m.kind = MatchKind::ByCode;
        m.productCode = number;
        return m;
    }
    const QString key = matchingKey(name);
    if (key.isEmpty())
        return m;
    const auto it = m_byName.constFind(key);
    if (it == m_byName.constEnd())
        return m;
    // A name held by product 12 alone gives ByName with 12; one shared by 12 and 40 leaves the
    // kind None and hands back both codes as candidates.
    if (it->size() == 1) {
        m.kind = MatchKind::ByName;
        m.productCode = it->first();
    } else {
        m.candidates = *it;
    }
    return m;
}

} // namespace catalogue
