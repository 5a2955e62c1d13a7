#pragma once
// The composed menu held in memory: its variants, each variant's dishes and the product slots
// shared by the dishes of all variants. A plain object: the menu window owns one, the tests and
// the command line make their own.
//
// Invariants: ProductSlots has K >= 1 slots; with no dish, K = 1 and slot 1 is empty; every
// dish (its clsProds().ID() is its slot number as text) has its own slot and every slot belongs
// to exactly one dish.

#include "model/DishCost.h"
#include "model/colRation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace menu {

struct MenuVariant
{
    QString name;
    int number = 0;       // 1-based position
    QString numberText;   // the same number as text
};

class Composition
{
public:
    // A dish node's key holds its slot in four digits: a menu has at most this many dishes.
    static constexpr int kMaxSlots = 9999;

    // One variant per name of `variantNames`, each with an empty dish list, one empty slot.
    explicit Composition(const QStringList &variantNames = {});

    QList<MenuVariant> MenuVariants;
    QList<model::colRation> VariantDishes; // variant m is VariantDishes[m - 1]
    model::SlotList ProductSlots;          // slot s is ProductSlots[s - 1]
    // Variant names found for a date and point of sale by the load; one empty name when none.
    QStringList SavedNames{QString()};

    // Reset: the variants become `variantNames` (numbered from 1), every dish list empty,
    // ProductSlots one empty slot. SavedNames is left to the caller.
    void reset(const QStringList &variantNames);

    int variantCount() const { return int(MenuVariants.size()); }
    int K() const { return int(ProductSlots.size()); }
    bool hasVariant(int m) const { return m >= 1 && m <= variantCount(); }
    bool hasSlot(int s) const { return s >= 1 && s <= K(); }

    // Dish list of variant m / lines of slot s (1-based, must exist).
    model::colBludo &dishes(int m) { return VariantDishes[m - 1].colBludo(); }
    const model::colBludo &dishes(int m) const { return VariantDishes[m - 1].colBludo(); }
    model::colBludo &slot(int s) { return ProductSlots[s - 1]; }
    const model::colBludo &slot(int s) const { return ProductSlots[s - 1]; }

    // Number of dishes in all variants.
    int dishCount() const;
    bool isEmpty() const { return dishCount() == 0; }

    // Slot for a new dish: slot 1 while it is the only one and empty, else a new last slot.
    int AllocateSlot();
    // Releases slot i after its dish left its variant's list: the slots above i move down by
    // one, and the dishes of every variant that held them follow.
    void ReleaseSlot(int i);

    // The first variant whose name equals `strNameMenu` ignoring case; -1 when none.
    int GetIDMenuGromName(const QString &strNameMenu) const;

    // Position (1-based) of the first dish of variant m whose slot number is s; 0 when none.
    int findDishBySlot(int m, int s) const;

    // Raw-material cost and selling price of the dish in slot s: by the price rule when one is
    // set, else (SV + 100) x cost / 100.
    double DishCost(int s) const { return model::DishCost(ProductSlots, s); }
    double dishPrice(const model::clsProds &dish) const;

    // How a dish's selling price follows from the lines of its slot and its mark-up: the
    // costing sets its card's rule, so that the menu shows the price the card prints.
    using PriceRule = std::function<double(const model::colBludo &lines, double sv)>;
    void setPriceRule(PriceRule rule) { m_priceRule = std::move(rule); }

private:
    PriceRule m_priceRule;
};

// The slot number of a dish entry (its ID read as a number; 0 when it is not one).
int slotOf(const model::clsProds &dish);

} // namespace menu
