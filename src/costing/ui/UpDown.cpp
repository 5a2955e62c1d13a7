/*
 * Stacks two arrow buttons whose clicks emit stepped(1) or stepped(-1). The widget holds a range
 * but no value, so the owner passes its current number to stepFrom.
 */
#include "costing/ui/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace costing {

UpDown::UpDown(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        // The pair takes the height of the box it stands beside, however small.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        b->setFixedWidth(18);
        layout->addWidget(b);
    }
    m_up->setObjectName(u"Up"_s);
    m_down->setObjectName(u"Down"_s);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

void UpDown::setRange(int min, int max)
{
    m_min = min;
    // A maximum below the minimum is raised to it, because std::clamp needs ordered bounds: 5 and
    // 3 become 5 to 5.
    m_max = std::max(min, max);
}

int UpDown::stepFrom(double value, int delta) const
{
    // NaN would survive the clamp and has no int value, so counting starts from the minimum.
    if (!std::isfinite(value))
        value = m_min;
    double next = delta > 0 ? std::floor(value) + 1 : std::ceil(value) - 1;
    next = std::clamp(next, double(m_min), double(m_max));
    return int(next);
}

} // namespace costing
