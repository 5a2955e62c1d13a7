/*
 * Walks the products by asking the repository for one neighbour or position at a time, and works
 * out what to show at an end, after a vanished product or after a deletion. An absent product is a
 * successful result holding an empty optional, so `!x` tests for failure and `*x` for presence. No
 * current product is kept here: callers pass the code they start from. Both repositories are held
 * by reference and must outlive the navigator.
 */
#include "catalogue/ProductNavigator.h"

#include <algorithm>

namespace catalogue {

ProductNavigator::Found ProductNavigator::atPosition(int p)
{
    auto count = m_products.count();
    if (!count)
        return count.error();
    if (*count <= 0)
        return std::optional<data::Product>();
    return m_products.at(std::clamp(p, 1, *count));
}

ProductNavigator::Found ProductNavigator::move(int fromCode, ProductMove move)
{
    // Each move is one seek from the product's place in stored order: no counting up to it.
    switch (move) {
    case ProductMove::First:
        return m_products.at(1);
    case ProductMove::Last:
        return m_products.last();
    case ProductMove::Previous:
    case ProductMove::Next:
        break;
    }
    const bool forward = move == ProductMove::Next;
    Found neighbour = forward ? m_products.after(fromCode) : m_products.before(fromCode);
    // Returns an error as well as a found neighbour; only a successful but empty answer goes on to
    // the cases below.
    if (!neighbour || *neighbour)
        return neighbour;
    // None there: the product stands at that end and stays, or it is gone and the move starts
    // from the first product.
    Found from = m_products.find(fromCode);
    if (!from || *from)
        return from;
    // The product is gone, so Next counts from the first product and lands on the second. With a
    // single product left there is no second, and the first is returned, as it is for Previous.
    if (forward) {
        Found second = m_products.at(2);
        if (!second || *second)
            return second;
    }
    return m_products.at(1);
}

ProductNavigator::Found ProductNavigator::find(int code)
{
    return m_products.find(code);
}

shell::Result<ProductPosition> ProductNavigator::positionOf(int code)
{
    auto position = m_products.positionOf(code);
    if (!position)
        return position.error();
    auto count = m_products.count();
    if (!count)
        return count.error();
    return ProductPosition{*position, *count};
}

shell::Result<int> ProductNavigator::nextCode()
{
    auto products = m_products.largestCode();
    if (!products)
        return products.error();
    auto prices = m_deliveries.largestProductCode();
    if (!prices)
        return prices.error();
    // The 0 keeps the result at 1 or more. Largest codes 57 in the products and 60 in the prices
    // give 61.
    return std::max({*products, *prices, 0}) + 1;
}

shell::Result<int> ProductNavigator::add(const QString &name, const QString &fullName)
{
    auto code = nextCode();
    if (!code)
        return code;
    if (auto added = m_products.add(*code, name, fullName); !added)
        return added.error();
    return code;
}

shell::Result<ProductNavigator::Removal> ProductNavigator::remove(int code)
{
    auto where = positionOf(code);
    if (!where)
        return where.error();
    if (where->position <= 0)
        return Removal{};
    // Worked out before the deletion, while the product still has a position. Deleting 5 of 9
    // shows 4; deleting 1 of 9 shows position 1, by then the former second product; deleting 1 of
    // 1 gives 0, nothing to show.
    const int next = where->position > 1 ? where->position - 1 : (where->count > 1 ? 1 : 0);
    auto removed = m_products.remove(code);
    if (!removed)
        return removed.error();
    Removal r;
    r.removed = *removed;
    if (next > 0) {
        auto shown = atPosition(next);
        if (!shown)
            return shown.error();
        r.shownNext = std::move(*shown);
    }
    return r;
}

} // namespace catalogue
