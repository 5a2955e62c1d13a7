/*
 * Add appends to both lists and Remove drops the same index from both; a key lookup searches
 * m_keys and uses the index it finds to reach m_items.
 */
#include "model/colBludo.h"

namespace model {

clsBludo &colBludo::Add(const QString &key)
{
    m_items.append(clsBludo());
    m_keys.append(key);
    return m_items.last();
}

clsBludo &colBludo::Item(int position)
{
    Q_ASSERT(position >= 1 && position <= Count());
    // Position 1 is index 0.
    return m_items[position - 1];
}

const clsBludo &colBludo::Item(int position) const
{
    Q_ASSERT(position >= 1 && position <= Count());
    return m_items[position - 1];
}

clsBludo *colBludo::Item(const QString &key)
{
    if (key.isEmpty())
        return nullptr;
    // Add does not refuse a key already present, so for duplicates the earliest item is the one
    // found.
    const qsizetype i = m_keys.indexOf(key);
    return i < 0 ? nullptr : &m_items[i];
}

void colBludo::Remove(int position)
{
    if (position < 1 || position > Count())
        return;
    m_items.removeAt(position - 1);
    m_keys.removeAt(position - 1);
}

void colBludo::Remove(const QString &key)
{
    if (key.isEmpty())
        return;
    const qsizetype i = m_keys.indexOf(key);
    if (i >= 0) {
        m_items.removeAt(i);
        m_keys.removeAt(i);
    }
}

} // namespace model
