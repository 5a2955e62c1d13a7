#pragma once
// The products as the product card walks them: one at a time, in stored order, every move
// starting from the product the card shows (found again by its code, whatever changed the table
// meanwhile). Adding gives the next free code; deleting tells which product to show instead.

#include "data/DeliveryRepository.h"
#include "data/ProductRepository.h"
#include "shell/Result.h"

#include <optional>

namespace catalogue {

enum class ProductMove { First, Previous, Next, Last };

// Where a product stands in stored order: position 1..count, 0 when it is gone.
struct ProductPosition
{
    int position = 0;
    int count = 0;
};

class ProductNavigator
{
public:
    using Found = shell::Result<std::optional<data::Product>>;

    ProductNavigator(data::ProductRepository &products, data::DeliveryRepository &deliveries)
        : m_products(products), m_deliveries(deliveries)
    {
    }

    // The product at position p, p kept within 1..count; nothing for an empty table.
    Found atPosition(int p);
    // One move from the product of `fromCode` (from the first product when it is gone). A move
    // past either end stays on the end.
    Found move(int fromCode, ProductMove move);
    Found find(int code);
    shell::Result<ProductPosition> positionOf(int code);

    // The code a new product gets: one more than the largest code in use, counting the product
    // codes of the price table too, so that a new product never inherits the rows of a deleted
    // one; 1 for an empty base.
    shell::Result<int> nextCode();
    // A new product with the next code and a standard preservation of 100; its code.
    shell::Result<int> add(const QString &name, const QString &fullName);

    struct Removal
    {
        bool removed = false;
        // The previous product, the new first one when the first was deleted, or nothing when
        // it was the only one.
        std::optional<data::Product> shownNext;
    };
    // Deletes the product of `code`; its delivery rows and mark-up rules stay.
    shell::Result<Removal> remove(int code);

private:
    data::ProductRepository &m_products;
    data::DeliveryRepository &m_deliveries;
};

} // namespace catalogue
