#pragma once
// Ordered collection of clsBludo addressed by 1-based position (or by an optional text key,
// which the program itself never uses). References returned stay valid until the collection
// changes.

#include "model/clsBludo.h"

#include <QList>
#include <QString>

namespace model {

class colBludo
{
public:
    // Appends a new, empty clsBludo (under `key` when not empty) and returns it to be filled.
    clsBludo &Add(const QString &key = QString());

    // 1-based position; asserts on a position outside 1..Count.
    clsBludo &Item(int position);
    const clsBludo &Item(int position) const;
    // By key; nullptr when no item carries it.
    clsBludo *Item(const QString &key);

    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Later items move up by one position. Out-of-range positions and unknown keys are ignored.
    void Remove(int position);
    void Remove(const QString &key);
    void clear() { m_items.clear(); }

    // Enumeration in order.
    QList<clsBludo>::iterator begin() { return m_items.begin(); }
    QList<clsBludo>::iterator end() { return m_items.end(); }
    QList<clsBludo>::const_iterator begin() const { return m_items.cbegin(); }
    QList<clsBludo>::const_iterator end() const { return m_items.cend(); }

private:
    QList<clsBludo> m_items;
    QList<QString> m_keys; // parallel to m_items
};

} // namespace model
