/*
 * Keeps a menu as two lists joined by slot number: variants hold the dishes, and a common slot
 * list holds each dish's product lines. Adding a dish takes a slot and records its number in the
 * dish; removing one frees the slot and renumbers the dishes above it. Lookups, costs and prices
 * all reach the lines through that number, so slots and dishes must change together.
 */
#include "model/Composition.h"

#include "model/DishCost.h"

namespace model {

namespace {

template<typename T>
const QList<T> &emptyList()
{
    // Accessors return references, so a bad number needs an empty list that outlives the call.
    static const QList<T> empty;
    return empty;
}

} // namespace

Composition::Composition(const QStringList &variantNames)
{
    reset(variantNames);
}

void Composition::reset(const QStringList &variantNames)
{
    // Only variants and slots are replaced; a price rule set earlier stays in force.
    m_variants.clear();
    for (const QString &name : variantNames)
        m_variants.append({name, {}});
    m_slots = {QList<DishLine>()};
}

QString Composition::variantName(int m) const
{
    return hasVariant(m) ? m_variants[m - 1].name : QString();
}

int Composition::findVariant(const QString &name) const
{
    for (int m = 1; m <= variantCount(); ++m) {
        if (m_variants[m - 1].name.compare(name, Qt::CaseInsensitive) == 0)
            return m;
    }
    return -1;
}

const QList<MenuDish> &Composition::dishes(int m) const
{
    return hasVariant(m) ? m_variants[m - 1].dishes : emptyList<MenuDish>();
}

int Composition::dishCount() const
{
    int n = 0;
    for (const Variant &v : m_variants)
        n += int(v.dishes.size());
    return n;
}

int Composition::findDishBySlot(int m, int s) const
{
    const QList<MenuDish> &list = dishes(m);
    for (int p = 1; p <= list.size(); ++p) {
        if (list[p - 1].slot == s)
            return p;
    }
    return 0;
}

// The reference points into the slot list, so don't hold it across addDish, removeDish or reset.
const QList<DishLine> &Composition::lines(int s) const
{
    return hasSlot(s) ? m_slots[s - 1] : emptyList<DishLine>();
}

std::optional<int> Composition::addDish(int m, MenuDish dish, QList<DishLine> lines)
{
    // A dish without lines would leave its slot empty, and the next dish would take it too.
    if (!hasVariant(m) || lines.isEmpty() || isFull())
        return std::nullopt;
    const int s = allocateSlot();
    m_slots[s - 1] = std::move(lines);
    dish.slot = s;
    m_variants[m - 1].dishes.append(std::move(dish));
    return s;
}

bool Composition::removeDish(int m, int position)
{
    if (!hasVariant(m) || position < 1 || position > m_variants[m - 1].dishes.size())
        return false;
    // The dish leaves its list before the slot is released, so renumbering meets only the dishes
    // that remain.
    const int s = m_variants[m - 1].dishes.takeAt(position - 1).slot;
    releaseSlot(s);
    return true;
}

bool Composition::setMarkupPercent(int m, int position, double markupPercent)
{
    if (!hasVariant(m) || position < 1 || position > m_variants[m - 1].dishes.size())
        return false;
    m_variants[m - 1].dishes[position - 1].markupPercent = markupPercent;
    return true;
}

bool Composition::setNoPriceReason(int s, int line, const QString &reason)
{
    if (!hasSlot(s) || line < 0 || line >= m_slots[s - 1].size())
        return false;
    m_slots[s - 1][line].noPriceReason = reason;
    return true;
}

QString Composition::recipeBaseName(const MenuDish &dish) const
{
    const QList<DishLine> &slotLines = lines(dish.slot);
    return slotLines.isEmpty() ? QString() : slotLines.first().recipeBaseName;
}

double Composition::dishCost(int s) const
{
    return model::dishCost(lines(s));
}

double Composition::dishPrice(const MenuDish &dish) const
{
    // The rule gets the lines themselves, not their sum; a dish whose slot doesn't exist skips it
    // and is priced from cost 0.
    if (m_priceRule && hasSlot(dish.slot))
        return m_priceRule(lines(dish.slot), dish.markupPercent);
    return sellingPrice(dishCost(dish.slot), dish.markupPercent);
}

int Composition::allocateSlot()
{
    // An empty only slot means a menu without dishes, so the first dish takes slot 1 instead of
    // leaving it unowned.
    if (slotCount() == 1 && m_slots.first().isEmpty())
        return 1;
    m_slots.append(QList<DishLine>());
    return slotCount();
}

void Composition::releaseSlot(int s)
{
    if (!hasSlot(s))
        return;
    // The last slot is emptied, not removed, which keeps the count at one or more.
    if (slotCount() == 1) {
        m_slots.first().clear();
        return;
    }
    // Each later slot moves down by one, and so does the slot number of the dish holding it.
    m_slots.removeAt(s - 1);
    for (Variant &v : m_variants) {
        for (MenuDish &d : v.dishes) {
            // Releasing slot 2 of 4 turns 3 into 2 and 4 into 3, while 1 stays.
            if (d.slot > s)
                --d.slot;
        }
    }
}

} // namespace model
