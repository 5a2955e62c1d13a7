#pragma once
// The composed menu held in memory: its variants, each variant's dishes, and the product slots
// shared by the dishes of all variants. A plain object: the menu window owns one, the command
// line and the tests make their own.
//
// Variant and slot numbers are 1-based: they are the digit groups of the menu tree's keys and
// the numbers a saved menu is read back into.
//
// Invariants: there are K >= 1 slots; with no dish, K = 1 and slot 1 is empty; every dish of
// every variant has its own slot, every slot from 1 to K belongs to exactly one dish and holds
// that dish's lines (at least one); K never exceeds kMaxSlots.

#include "model/DishLine.h"
#include "model/MenuDish.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace model {

class Composition
{
public:
    // A dish node's key holds its slot in four digits: a menu has at most this many dishes.
    static constexpr int kMaxSlots = 9999;

    // One variant per name of `variantNames`, each without dishes; one empty slot.
    explicit Composition(const QStringList &variantNames = {});

    // The variants become `variantNames` (numbered from 1), every dish list empty, one empty slot.
    void reset(const QStringList &variantNames);

    int variantCount() const { return int(m_variants.size()); }
    bool hasVariant(int m) const { return m >= 1 && m <= variantCount(); }
    // Empty for a number that is no variant.
    QString variantName(int m) const;
    // The first variant whose name equals `name` ignoring case; -1 when none.
    int findVariant(const QString &name) const;

    // The dishes of variant m in the order added (empty for a number that is no variant).
    const QList<MenuDish> &dishes(int m) const;
    // Number of dishes in all variants.
    int dishCount() const;
    bool isEmpty() const { return dishCount() == 0; }
    // Position (1-based) of the first dish of variant m whose slot is s; 0 when none.
    int findDishBySlot(int m, int s) const;

    int slotCount() const { return int(m_slots.size()); }
    bool hasSlot(int s) const { return s >= 1 && s <= slotCount(); }
    // The product lines of slot s in order (empty for a number that is no slot).
    const QList<DishLine> &lines(int s) const;
    // True when no further dish fits (its slot number would not fit the tree keys).
    bool isFull() const { return slotCount() >= kMaxSlots; }

    // Appends `dish` with its `lines` to variant m in a slot of its own: slot 1 while it is the
    // only slot and empty, else a new last slot. Returns the slot (also set as dish.slot);
    // nothing, and no change, for a variant that does not exist, a dish without lines or a full
    // menu.
    std::optional<int> addDish(int m, MenuDish dish, QList<DishLine> lines);
    // Removes the dish at `position` (1-based) of variant m and releases its slot: the slots
    // above it move down by one, and the dishes of every variant that held them follow. False,
    // and no change, when there is no such dish.
    bool removeDish(int m, int position);
    // Sets the own mark-up of the dish at `position` of variant m; false when there is none.
    bool setMarkupPercent(int m, int position, double markupPercent);
    // Sets why line `line` (0-based) of slot s has no price; false when there is no such line.
    bool setNoPriceReason(int s, int line, const QString &reason);

    // Display name of the recipe base the dish came from: that of the first line of its slot.
    QString recipeBaseName(const MenuDish &dish) const;

    // Raw-material cost of the dish in slot s: 0 for an empty slot or a number that is no slot.
    double dishCost(int s) const;
    // Its selling price with its own mark-up: by the price rule when one is set, else
    // (markupPercent + 100) x cost / 100.
    double dishPrice(const MenuDish &dish) const;

    // How a dish's selling price follows from the lines of its slot and its own mark-up: the
    // costing sets its card's rule, so that the menu shows the price the card prints.
    using PriceRule = std::function<double(const QList<DishLine> &lines, double markupPercent)>;
    void setPriceRule(PriceRule rule) { m_priceRule = std::move(rule); }

private:
    struct Variant
    {
        QString name;
        QList<MenuDish> dishes;
    };

    int allocateSlot();
    void releaseSlot(int s);

    QList<Variant> m_variants;        // variant m is m_variants[m - 1]
    QList<QList<DishLine>> m_slots;   // slot s is m_slots[s - 1]
    PriceRule m_priceRule;
};

} // namespace model
