/*
 * Paints small tree pictures in code and hands them out by index. treeIcon checks the range, then
 * looks in a static cache; on the first request for an index makeIcon paints a transparent pixmap,
 * choosing a dedicated drawing function for the named indices and drawGeneric for the rest. The
 * drawing functions share one 16 by 16 coordinate space and set their own pens and brushes.
 */
#include "shell/widgets/TreeIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace widgets {

namespace {

constexpr int kSize = 16;

void drawBase(QPainter &p) // a small stack of discs: a database
{
    p.setPen(QColor(0x2c, 0x4f, 0x7c));
    p.setBrush(QColor(0x6f, 0x9f, 0xd8));
    p.drawRect(QRectF(3, 4, 10, 8));
    p.drawEllipse(QRectF(3, 10, 10, 4));
    p.setBrush(QColor(0xa9, 0xc8, 0xf0));
    p.drawEllipse(QRectF(3, 2, 10, 4));
    // QPainter counts angles in sixteenths of a degree, so this draws the lower half of an
    // ellipse, from 180 degrees through another 180.
    p.drawArc(QRectF(3, 6, 10, 4), 180 * 16, 180 * 16);
}

void drawDish(QPainter &p) // a plate seen from above
{
    p.setPen(QColor(0x7a, 0x5a, 0x20));
    p.setBrush(QColor(0xfa, 0xf3, 0xe0));
    p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
    p.setBrush(QColor(0xe8, 0x9a, 0x3c));
    p.drawEllipse(QRectF(4.5, 5.5, 7, 5));
}

void drawLine(QPainter &p) // a sheet with lines: a product line, a menu variant
{
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setBrush(Qt::white);
    // Coordinates on half pixels centre the one-pixel pen on whole pixels, which keeps the
    // antialiased outline sharp.
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.setPen(QColor(0x3a, 0x8a, 0x3a));
    // Runs for y = 4, 7 and 10, giving three lines inside the sheet.
    for (int y = 4; y <= 12; y += 3)
        p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
}

void drawRoot(QPainter &p) // books on a shelf
{
    const QColor colours[] = {QColor(0xb0, 0x30, 0x30), QColor(0x30, 0x70, 0xb0), QColor(0x30, 0x90, 0x50)};
    p.setPen(QColor(0x30, 0x30, 0x30));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // The middle book starts one pixel lower and is one shorter, so all three end at 13.5: 2.5
        // + 11 and 3.5 + 10.
        p.drawRect(QRectF(1.5 + i * 4.5, 2.5 + (i % 2), 4, 11 - (i % 2)));
    }
    p.drawLine(QPointF(0.5, 14.5), QPointF(15.5, 14.5));
}

void drawGroup(QPainter &p) // a folder
{
    p.setPen(QColor(0x8a, 0x6a, 0x10));
    p.setBrush(QColor(0xf2, 0xc9, 0x4c));
    QPainterPath path;
    path.moveTo(1.5, 4.5);
    path.lineTo(6, 4.5);
    path.lineTo(7.5, 6);
    path.lineTo(14.5, 6);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.drawPath(path);
}

// The pictures no tree names yet: distinct coloured shapes, so that any of them is recognisable.
void drawGeneric(QPainter &p, int index)
{
    // Index 10 gives hue 470 % 360 = 110 and, by 10 % 4 = 2, a triangle.
    const QColor colour = QColor::fromHsv((index * 47) % 360, 160, 200);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    switch (index % 4) {
    case 0: p.drawEllipse(QRectF(2.5, 2.5, 11, 11)); break;
    case 1: p.drawRect(QRectF(2.5, 2.5, 11, 11)); break;
    case 2: {
        const QPointF tri[] = {QPointF(8, 1.5), QPointF(14.5, 14), QPointF(1.5, 14)};
        p.drawPolygon(tri, 3);
        break;
    }
    default: {
        const QPointF diamond[] = {QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5), QPointF(1.5, 8)};
        p.drawPolygon(diamond, 4);
        break;
    }
    }
}

QIcon makeIcon(int index)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case TreeImageRecipeBase: drawBase(p); break;
    case TreeImageDish: drawDish(p); break;
    case TreeImageLine: drawLine(p); break;
    case TreeImageRoot: drawRoot(p); break;
    case TreeImageGroup: drawGroup(p); break;
    default: drawGeneric(p, index); break;
    }
    // Painting must end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace

QIcon treeIcon(int index)
{
    if (index < 1 || index > kTreeImageCount)
        return QIcon();
    // One slot more than there are pictures, so the 1-based index is used directly and slot 0
    // stays empty. A null icon marks a picture not painted yet.
    static std::array<QIcon, kTreeImageCount + 1> cache;
    QIcon &icon = cache[std::size_t(index)];
    if (icon.isNull())
        icon = makeIcon(index);
    return icon;
}

} // namespace widgets
