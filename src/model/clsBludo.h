#pragma once
// Holder of exactly one clsProds, created on first read.

#include "model/clsProds.h"

#include <optional>

namespace model {

class clsBludo
{
public:
    // The held record; reading it while empty creates an empty one and keeps it.
    model::clsProds &clsProds()
    {
        if (!m_prods)
            m_prods.emplace();
        return *m_prods;
    }
    const model::clsProds &clsProds() const
    {
        static const model::clsProds empty;
        return m_prods ? *m_prods : empty;
    }
    // Replaces the held record.
    void setClsProds(const model::clsProds &p) { m_prods = p; }

    bool hasClsProds() const { return m_prods.has_value(); }

private:
    std::optional<model::clsProds> m_prods;
};

} // namespace model
