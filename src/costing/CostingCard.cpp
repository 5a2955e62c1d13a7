#include "costing/CostingCard.h"

#include "costing/CostFigures.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"
#include "shell/Helpers.h"

namespace costing {

namespace {

constexpr int kColA = 1;
constexpr int kColB = 2;
constexpr int kColI = 9;
constexpr int kColJ = 10;
constexpr int kColL = 12;
constexpr int kFirstLineRow = 8;

class CardWriter
{
public:
    CardWriter(platform::Workbook &wb, QStringList *errors) : m_wb(wb), m_errors(errors) {}

    // A step of the card: reports the workbook's complaint when it failed.
    void check(bool ok)
    {
        if (!ok)
            fail(m_wb.lastError());
    }
    void fail(const QString &why)
    {
        if (m_errors)
            *m_errors << why;
        reportCardError(why);
    }

    void boldText(int row, int col, const QString &text, bool italic = false)
    {
        check(m_wb.setString(row, col, text) && m_wb.setBold(row, col) && (!italic || m_wb.setItalic(row, col)));
    }
    void boldNumber(int row, int col, double v)
    {
        check(m_wb.setNumber(row, col, v) && m_wb.setBold(row, col));
    }

private:
    platform::Workbook &m_wb;
    QStringList *m_errors;
};

QString noLinesReason()
{
    return QStringLiteral("у блюда нет ни одной строки продуктов");
}

} // namespace

void reportCardError(const QString &why)
{
    platform::showMessage(QStringLiteral("Себестой"), QStringLiteral("Возникла ошибка: ") + why, platform::Icon::Error);
}

// A long card must still print whole: the template's print area grows down to the last row.
static void extendPrintArea(platform::Workbook &wb, int lastRow)
{
    platform::CellRange area;
    QString text = wb.printArea();
    if (const qsizetype bang = text.lastIndexOf(u'!'); bang >= 0)
        text = text.mid(bang + 1);
    text.remove(u'$');
    if (!platform::parseRangeAddress(QStringView(text), &area) || area.row2 >= lastRow)
        return;
    area.row2 = lastRow;
    wb.setPrintArea(area);
}

bool fillCostingCard(const CardInput &in, const QString &templatePath, const QString &outputPath, QStringList *errors)
{
    platform::Workbook wb;
    QString error;
    if (!wb.open(templatePath, &error)) {
        if (errors)
            *errors << error;
        reportCardError(error);
        return false;
    }
    CardWriter w(wb, errors);
    const QList<model::DishLine> &lines = in.lines;
    const int n = int(lines.size());
    const CardCaptions &cap = in.settings.captions;

    // Header.
    if (n > 0)
        w.check(wb.setString(u"F4", lines.first().dishName));
    else
        w.fail(noLinesReason());
    w.check(wb.setString(u"C5", in.date.toString(QStringLiteral("dd"))));
    w.check(wb.setString(u"E5", shell::Month_Str(in.date.toString(QStringLiteral("MM")), false, true)));
    w.check(wb.setString(u"H5", in.date.toString(QStringLiteral("yyyy")) + QStringLiteral(" г.")));

    // Product lines.
    double S = 0;
    for (int i = 1; i <= n; ++i) {
        const model::DishLine &line = lines[i - 1];
        const int r = i + kFirstLineRow - 1;
        w.check(wb.setNumber(r, kColA, i));
        w.check(wb.setString(r, kColB, line.fullName));
        w.check(wb.setNumber(r, kColI, quantityFor100(line.gross)));
        if (const std::optional<double> price = unitPrice(line.cost, line.gross)) {
            w.check(wb.setNumber(r, kColJ, *price));
            if (const std::optional<double> koef = in.settings.recalcKoef) {
                const std::optional<double> written = wb.cellNumber(r, kColJ);
                if (*koef == 0)
                    w.fail(QStringLiteral("деление на ноль: коэффициент базовой единицы измерения равен нулю"));
                else if (written)
                    w.check(wb.setNumber(r, kColJ, *written / *koef));
            }
        } else {
            w.fail(QStringLiteral("деление на ноль: масса брутто продукта «%1» равна нулю, цена единицы не определена")
                       .arg(line.fullName));
        }
        w.check(wb.setNumber(r, kColL, costFor100(line.cost)));
        S += line.cost;
    }

    // Frame of the block; one row has no inside lines, so their failure means nothing.
    if (n > 0) {
        const QString range = platform::cellAddress(kFirstLineRow, kColA) + u':'
                              + QStringLiteral("L") + QString::number(n + kFirstLineRow - 1);
        if (wb.select(range)) {
            w.check(wb.FrameSelection());
            wb.InnerLinesSelection();
        } else {
            w.check(false);
        }
    }

    // Totals.
    const DishFigures f = dishFigures(S, in.dDopNac);
    int r = n + kFirstLineRow;
    w.boldText(r, kColA, cap.summ100bl);
    w.boldNumber(r, kColL, f.T);
    ++r;
    if (in.dDopNac != 0) {
        w.boldText(r, kColA, cap.Nac + QStringLiteral(" (") + formatMarkup(in.dDopNac) + QStringLiteral("%):"));
        w.boldNumber(r, kColL, f.A);
        ++r;
    }
    w.boldText(r, kColA, cap.sale1bl);
    w.boldNumber(r, kColL, f.R);
    ++r;
    w.boldText(r, kColA, cap.out);
    if (n > 0)
        w.check(wb.setTextFormula(r, kColI, lines.first().output) && wb.setBold(r, kColI));
    else
        w.fail(noLinesReason());
    r += 2;
    w.boldText(r, kColB, cap.ZavTit, true);
    w.boldText(r + 1, kColB, cap.EconTit, true);
    w.boldText(r + 2, kColB, cap.DirTit, true);
    extendPrintArea(wb, r + 2);

    if (!wb.save(outputPath, &error)) {
        if (errors)
            *errors << error;
        reportCardError(error);
        return false;
    }
    return true;
}

} // namespace costing
