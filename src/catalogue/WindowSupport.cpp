#include "catalogue/WindowSupport.h"

#include "shell/Numbers.h"
#include "shell/Settings.h"
#include "shell/widgets/PopupMenu.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <cmath>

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

int intSetting(const QString &section, const QString &key, int fallback)
{
    const QString text = shell::Param_GetIn(section, key, QString::number(fallback)).trimmed();
    bool ok = false;
    const double v = shell::parseNumber(text, &ok);
    return ok ? int(std::lround(v)) : fallback;
}

bool trueSetting(const QString &section, const QString &key, const QString &fallback)
{
    return shell::Param_GetIn(section, key, fallback).trimmed().compare(u"True"_s, Qt::CaseInsensitive) == 0;
}

void applyCardPopupLook(widgets::PopupMenu &popup)
{
    popup.setOfficeXpStyle(trueSetting(productsSection(), u"Popup_Meh_XP"_s, u"False"_s));
    popup.setGradientHighlight(trueSetting(productsSection(), u"Popup_Meh_GradientHighlight"_s, u"False"_s));
}

QWidget *placementFrame(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    return window;
}

void restorePlacement(QWidget *window, const QString &section, int defHeight, int defWidth, int defTop, int defLeft)
{
    constexpr int px = shell::kTwipsPerPixel;
    QWidget *frame = placementFrame(window);
    shell::setRestoringPlacement(true);
    const int h = intSetting(section, u"Height"_s, defHeight) / px;
    const int w = intSetting(section, u"Width"_s, defWidth) / px;
    const int top = intSetting(section, u"Top"_s, defTop) / px;
    const int left = intSetting(section, u"Left"_s, defLeft) / px;
    if (w > 0 && h > 0)
        frame->resize(w, h);
    frame->move(left, top);
    shell::setRestoringPlacement(false);
}

void savePlacement(QWidget *window, const QString &section)
{
    if (shell::isRestoringPlacement())
        return;
    constexpr int px = shell::kTwipsPerPixel;
    const QWidget *frame = placementFrame(window);
    const QRect g = frame->geometry();
    shell::Param_SaveIn(section, u"Height"_s, g.height() * px);
    shell::Param_SaveIn(section, u"Width"_s, g.width() * px);
    shell::Param_SaveIn(section, u"Top"_s, g.y() * px);
    shell::Param_SaveIn(section, u"Left"_s, g.x() * px);
}

} // namespace catalogue
