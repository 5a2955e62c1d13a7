#pragma once
// Holder of one variant's dish list.

#include "model/colBludo.h"

namespace model {

class colRation
{
public:
    model::colBludo &colBludo() { return m_dishes; }
    const model::colBludo &colBludo() const { return m_dishes; }

private:
    model::colBludo m_dishes;
};

} // namespace model
