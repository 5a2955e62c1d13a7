/*
 * Holds the menu as variants, their dish lists and one list of product slots that the dishes of
 * all variants share. A dish points to its slot only through the number in its ID text, which
 * slotOf reads. AllocateSlot provides a slot for a new dish, and ReleaseSlot, called once the dish
 * has left its list, closes the gap and renumbers the dishes above it.
 */
#include "menu/Composition.h"

namespace menu {

Composition::Composition(const QStringList &variantNames)
{
    reset(variantNames);
}

void Composition::reset(const QStringList &variantNames)
{
    MenuVariants.clear();
    VariantDishes.clear();
    for (const QString &name : variantNames) {
        MenuVariant v;
        v.name = name;
        v.number = int(MenuVariants.size()) + 1;
        v.numberText = QString::number(v.number);
        MenuVariants.append(v);
        VariantDishes.append(model::colRation());
    }
    ProductSlots = model::SlotList{model::colBludo()};
}

int Composition::dishCount() const
{
    int n = 0;
    for (const model::colRation &r : VariantDishes)
        n += r.colBludo().Count();
    return n;
}

int Composition::AllocateSlot()
{
    if (ProductSlots.isEmpty())
        ProductSlots.append(model::colBludo());
    // Emptiness is judged by the lines, so a second call before slot 1 is filled gives 1 again.
    if (K() == 1 && ProductSlots.first().isEmpty())
        return 1;
    ProductSlots.append(model::colBludo());
    return K();
}

void Composition::ReleaseSlot(int i)
{
    const int k = K();
    if (i < 1 || i > k)
        return;
    if (i < k) {
        // Must run upwards: with K = 4 and i = 2, slot 3 becomes 2 and then 4 becomes 3.
        // Downwards, the dish of slot 4 would be moved twice.
        for (int j = i; j < k; ++j) {
            const QString to = QString::number(j);
            for (model::colRation &r : VariantDishes) {
                for (model::clsBludo &d : r.colBludo()) {
                    if (slotOf(d.clsProds()) == j + 1)
                        d.clsProds().setID(to);
                }
            }
            ProductSlots[j - 1] = ProductSlots[j];
        }
    }
    if (K() == 1)
        ProductSlots.first().clear();
    else
        ProductSlots.removeLast();
}

int Composition::GetIDMenuGromName(const QString &strNameMenu) const
{
    for (const MenuVariant &v : MenuVariants) {
        if (v.name.compare(strNameMenu, Qt::CaseInsensitive) == 0)
            return v.number;
    }
    return -1;
}

int Composition::findDishBySlot(int m, int s) const
{
    if (!hasVariant(m))
        return 0;
    const model::colBludo &list = dishes(m);
    for (int p = 1; p <= list.Count(); ++p) {
        if (slotOf(list.Item(p).clsProds()) == s)
            return p;
    }
    return 0;
}

double Composition::dishPrice(const model::clsProds &dish) const
{
    // An ID that is not a number gives slot 0, which hasSlot rejects, so the rule is not called
    // for it.
    const int s = slotOf(dish);
    if (m_priceRule && hasSlot(s))
        return m_priceRule(slot(s), dish.SV());
    return model::SellingPrice(DishCost(s), dish.SV());
}

int slotOf(const model::clsProds &dish)
{
    bool ok = false;
    const int s = dish.ID().trimmed().toInt(&ok);
    return ok ? s : 0;
}

} // namespace menu
