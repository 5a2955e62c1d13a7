#include "shell/widgets/CommandIcons.h"

#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace widgets {

namespace {

// Every picture is drawn on a grid of 16 units, at each size the menus ask for.

void drawCard(QPainter &p) // a card of the card index: the product card
{
    p.setPen(QColor(0x5a, 0x4a, 0x2a));
    p.setBrush(QColor(0xf6, 0xe7, 0xb9));
    p.drawRect(QRectF(1.5, 3.5, 13, 10));
    p.setPen(QColor(0x8a, 0x6a, 0x2a));
    for (double y : {6.5, 9.0, 11.5})
        p.drawLine(QPointF(3.5, y), QPointF(12.5, y));
}

void drawPeople(QPainter &p) // two heads: the suppliers
{
    const QColor colours[] = {QColor(0x3a, 0x6e, 0xa5), QColor(0x5a, 0x9e, 0x55)};
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? 1.5 : 7.0;
        p.setPen(colours[i].darker(150));
        p.setBrush(colours[i]);
        p.drawEllipse(QRectF(x + 1.5, 2.5, 4.5, 4.5));
        p.drawRoundedRect(QRectF(x, 8.0, 7.5, 6.5), 2.5, 2.5);
    }
}

void drawImport(QPainter &p) // an arrow into a sheet: a price list taken in
{
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 1.5, 9, 13));
    p.setPen(QPen(QColor(0x2e, 0x8b, 0x3a), 2));
    p.drawLine(QPointF(1, 8), QPointF(9, 8));
    const QPointF head[] = {QPointF(11, 8), QPointF(7.5, 4.5), QPointF(7.5, 11.5)};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x8b, 0x3a));
    p.drawPolygon(head, 3);
}

void drawPlate(QPainter &p) // a plate with a fork: the menu
{
    p.setPen(QColor(0x7a, 0x5a, 0x20));
    p.setBrush(QColor(0xfa, 0xf3, 0xe0));
    p.drawEllipse(QRectF(4.5, 2.5, 11, 11));
    p.setBrush(QColor(0xe8, 0x9a, 0x3c));
    p.drawEllipse(QRectF(7.0, 5.0, 6, 6));
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.2));
    p.drawLine(QPointF(2, 2), QPointF(2, 14));
    p.drawLine(QPointF(1, 2), QPointF(1, 5.5));
    p.drawLine(QPointF(3, 2), QPointF(3, 5.5));
}

void drawGear(QPainter &p) // a cog: the settings
{
    p.setPen(QColor(0x44, 0x4c, 0x58));
    p.setBrush(QColor(0x8a, 0x96, 0xa8));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45.0);
        p.drawRect(QRectF(-1.5, -7.5, 3, 3));
        p.restore();
    }
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
}

void drawList(QPainter &p) // lines of names: the menu variants
{
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    for (int row = 0; row < 3; ++row) {
        const double y = 4.5 + row * 3.5;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0x9a, 0x3c));
        p.drawRect(QRectF(3.5, y - 1, 2, 2));
        p.setPen(QColor(0x3a, 0x6e, 0xa5));
        p.drawLine(QPointF(7, y), QPointF(12.5, y));
    }
}

void drawShop(QPainter &p) // a shop front with its awning: the points of sale
{
    p.setPen(QColor(0x55, 0x45, 0x35));
    p.setBrush(QColor(0xf2, 0xe6, 0xd0));
    p.drawRect(QRectF(2.5, 7.5, 11, 7));
    p.setBrush(QColor(0xc0, 0x3a, 0x2b));
    const QPointF awning[] = {QPointF(1, 7.5), QPointF(3, 2.5), QPointF(13, 2.5), QPointF(15, 7.5)};
    p.drawPolygon(awning, 4);
    p.setBrush(QColor(0x6f, 0x9f, 0xd8));
    p.drawRect(QRectF(6.5, 9.5, 3, 5));
}

void drawInfo(QPainter &p) // an "i" in a disc: about the program
{
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    p.setBrush(QColor(0x3a, 0x7b, 0xd5));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(7, 3.5, 2, 2));
    p.drawRect(QRectF(7, 6.5, 2, 6));
}

void draw(QPainter &p, CommandIcon which)
{
    switch (which) {
    case CommandIcon::Products: drawCard(p); break;
    case CommandIcon::Suppliers: drawPeople(p); break;
    case CommandIcon::PriceListImport: drawImport(p); break;
    case CommandIcon::Menu: drawPlate(p); break;
    case CommandIcon::Settings: drawGear(p); break;
    case CommandIcon::MenuVariants: drawList(p); break;
    case CommandIcon::PointsOfSale: drawShop(p); break;
    case CommandIcon::About: drawInfo(p); break;
    }
}

} // namespace

QString themeIconName(CommandIcon which)
{
    switch (which) {
    case CommandIcon::Products: return u"x-office-address-book"_s;
    case CommandIcon::Suppliers: return u"system-users"_s;
    case CommandIcon::PriceListImport: return u"document-open"_s;
    case CommandIcon::Menu: return u"accessories-text-editor"_s;
    case CommandIcon::Settings: return u"preferences-system"_s;
    case CommandIcon::MenuVariants: return u"document-properties"_s;
    case CommandIcon::PointsOfSale: return u"go-home"_s;
    case CommandIcon::About: return u"help-about"_s;
    }
    return QString();
}

QIcon ownCommandIcon(CommandIcon which)
{
    QIcon icon;
    for (int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        draw(p, which);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon commandIcon(CommandIcon which)
{
    return QIcon::fromTheme(themeIconName(which), ownCommandIcon(which));
}

} // namespace widgets
