#include "catalogue/WindowSupport.h"

#include "platform/Dialogs.h"
#include "shell/widgets/PopupMenu.h"

#include <QMdiSubWindow>
#include <QToolButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace catalogue {

QString programTitle()
{
    return u"Себестой"_s;
}

QString productsSection()
{
    return u"Продукты"_s;
}

void showFailure(const shell::Error &error)
{
    platform::showMessage(programTitle(), error.text);
}

void applyPopupLook(widgets::PopupMenu &popup, const shell::PopupLook &look)
{
    popup.setOfficeXpStyle(look.officeXpStyle);
    popup.setGradientHighlight(look.gradientHighlight);
    popup.setButtonHighlight(look.buttonHighlight);
    popup.setHeaderStyle(look.headerStyle);
}

QToolButton *squareButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tip);
    const int side = b->fontMetrics().height() + 12;
    b->setFixedSize(side, side);
    return b;
}

QWidget *WindowPlacementKeeper::frame() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget()))
        return sub;
    return m_window;
}

void WindowPlacementKeeper::restoreOnce()
{
    if (m_restored)
        return;
    constexpr int px = shell::WindowPlacement::kUnitsPerPixel;
    const shell::WindowPlacement p = m_settings.placement(m_section, m_fallback);
    QWidget *f = frame();
    m_restoring = true;
    if (p.width / px > 0 && p.height / px > 0)
        f->resize(p.width / px, p.height / px);
    f->move(p.left / px, p.top / px);
    m_restoring = false;
    m_restored = true;
    save();
}

void WindowPlacementKeeper::save()
{
    if (!m_restored || m_restoring)
        return;
    constexpr int px = shell::WindowPlacement::kUnitsPerPixel;
    const QRect g = frame()->geometry();
    m_settings.setPlacement(m_section, {g.height() * px, g.width() * px, g.y() * px, g.x() * px});
}

} // namespace catalogue
