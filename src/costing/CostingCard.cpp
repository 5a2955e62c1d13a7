#include "costing/CostingCard.h"

#include "costing/CardFigures.h"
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
// Room to sign on a signature line.
constexpr double kSignatureRowHeight = 24;

const QString kMoneyFormat = QStringLiteral("0.00");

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
    void number(int row, int col, double v, const QString &format, bool bold = false)
    {
        check(m_wb.setNumber(row, col, v) && m_wb.setNumberFormat(row, col, format) && (!bold || m_wb.setBold(row, col)));
    }

private:
    platform::Workbook &m_wb;
    QStringList *m_errors;
};

QString noLinesReason()
{
    return QStringLiteral("у блюда нет ни одной строки продуктов");
}

// The places the template marks by name; those it lacks are not filled.
struct CardPlaces
{
    std::optional<platform::CellRange> organization, okpo, point, number, approval;
    std::optional<platform::CellRange> normHeader, priceHeader, line, code, signLine, signName;

    explicit CardPlaces(const platform::Workbook &wb)
        : organization(wb.namedRange(QStringLiteral("CardOrganization"))),
          okpo(wb.namedRange(QStringLiteral("CardOKPO"))),
          point(wb.namedRange(QStringLiteral("CardPoint"))),
          number(wb.namedRange(QStringLiteral("CardNumber"))),
          approval(wb.namedRange(QStringLiteral("CardApproval"))),
          normHeader(wb.namedRange(QStringLiteral("CardNormHeader"))),
          priceHeader(wb.namedRange(QStringLiteral("CardPriceHeader"))),
          line(wb.namedRange(QStringLiteral("CardLine"))),
          code(wb.namedRange(QStringLiteral("CardCode"))),
          signLine(wb.namedRange(QStringLiteral("CardSignLine"))),
          signName(wb.namedRange(QStringLiteral("CardSignName")))
    {
        // Places among the rows the lines move are no places.
        for (auto *head : {&organization, &okpo, &point, &number, &approval, &normHeader, &priceHeader})
            if (*head && (*head)->row1 >= kFirstLineRow)
                head->reset();
        if (line && (line->row1 != kFirstLineRow || line->row2 != kFirstLineRow))
            line.reset();
    }
};

// The blank a person fills in by hand where the settings have no name.
QString orBlank(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("_________________") : text;
}

QString approvalText(const CardSettings &s)
{
    return s.captions.DirTit + u'\n' + QStringLiteral("_________________  ") + orBlank(s.requisites.DirName) + u'\n'
        + QStringLiteral("«____» _______________ 20___ г.");
}

// A long card must still print whole: the template's print area grows down to the last row.
void extendPrintArea(platform::Workbook &wb, int lastRow)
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

// A signature line (and the name on a line of its own) on row `row`.
void signatureLine(platform::Workbook &wb, CardWriter &w, const CardPlaces &at, int row, const QString &name)
{
    auto line = [&](const platform::CellRange &columns) {
        bool ok = wb.merge({row, columns.col1, row, columns.col2});
        for (int c = columns.col1; c <= columns.col2; ++c)
            ok = ok && wb.setEdge(row, c, platform::Edge::Bottom, platform::BorderLine::Thin);
        w.check(ok);
    };
    if (at.signLine)
        line(*at.signLine);
    if (at.signName) {
        line(*at.signName);
        if (!name.isEmpty())
            w.check(wb.setString(row, at.signName->col1, name)
                    && wb.setHorizontalAlignment(row, at.signName->col1, platform::HAlign::Center));
    }
    if (at.signLine || at.signName)
        w.check(wb.setRowHeight(row, kSignatureRowHeight));
}

// A product code as the line carries it: a whole number as a number, anything else as text.
void writeCode(platform::Workbook &wb, CardWriter &w, int row, int col, const QString &code)
{
    const QString text = code.trimmed();
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    if (text.isEmpty())
        return;
    w.check(whole && n >= 0 && n < 1000000000000000LL ? wb.setNumber(row, col, double(n)) : wb.setString(row, col, text));
}

} // namespace

void reportCardError(const QString &why)
{
    platform::showMessage(QStringLiteral("Себестой"), QStringLiteral("Возникла ошибка: ") + why, platform::Icon::Error);
}

QString cardDishName(const CardInput &in)
{
    return in.lines.isEmpty() ? QString() : in.lines.first().dishName;
}

void fillCostingSheet(platform::Workbook &wb, const CardInput &in, QStringList *errors)
{
    CardWriter w(wb, errors);
    const QList<model::DishLine> &lines = in.lines;
    const int n = int(lines.size());
    const CardCaptions &cap = in.settings.captions;
    const CardRequisites &req = in.settings.requisites;
    const CardUnit &unit = in.settings.unit;
    const CardPlaces at(wb);
    if (!in.settings.unitProblem.isEmpty())
        w.fail(in.settings.unitProblem);

    // Header.
    if (n > 0)
        w.check(wb.setString(u"F4", cardDishName(in)));
    else
        w.fail(noLinesReason());
    w.check(wb.setString(u"C5", in.date.toString(QStringLiteral("dd"))));
    w.check(wb.setString(u"E5", shell::Month_Str(in.date.toString(QStringLiteral("MM")), false, true)));
    w.check(wb.setString(u"H5", in.date.toString(QStringLiteral("yyyy")) + QStringLiteral(" г.")));
    auto place = [&](const std::optional<platform::CellRange> &cell, const QString &text) {
        if (cell && !text.isEmpty())
            w.check(wb.setString(cell->row1, cell->col1, text));
    };
    place(at.organization, req.OrgName);
    place(at.okpo, req.OrgOKPO);
    place(at.point, in.pointOfSale);
    if (at.number)
        w.check(in.number ? wb.setNumber(at.number->row1, at.number->col1, *in.number)
                          : wb.setString(at.number->row1, at.number->col1, QStringLiteral("______")));
    place(at.approval, approvalText(in.settings));
    place(at.normHeader, QStringLiteral("норма, ") + unit.name);
    place(at.priceHeader, QStringLiteral("цена за 1 %1, руб.").arg(unit.name));

    // Product lines, as printed: every sum is its norm times its price.
    const CardFigures f = cardFigures(lines, in.dDopNac, unit);
    // Every line takes the template's formats of a line before a text makes row 8 grow.
    for (int r = kFirstLineRow + 1; at.line && r < kFirstLineRow + n; ++r)
        w.check(wb.copyRowFormat(at.line->row1, r, at.line->col1, at.line->col2));
    for (int i = 1; i <= n; ++i) {
        const model::DishLine &line = lines[i - 1];
        const CardLineFigures &lf = f.lines[i - 1];
        const int r = i + kFirstLineRow - 1;
        w.check(wb.setNumber(r, kColA, i));
        w.check(wb.setString(r, kColB, line.fullName));
        if (at.code)
            writeCode(wb, w, r, at.code->col1, line.productCode);
        w.number(r, kColI, lf.norm, unit.normFormat());
        if (lf.price)
            w.number(r, kColJ, *lf.price, unit.priceFormat());
        else
            w.fail(QStringLiteral("деление на ноль: масса брутто продукта «%1» равна нулю, цена единицы не определена")
                       .arg(line.fullName));
        w.number(r, kColL, lf.sum, kMoneyFormat);
    }
    // Without lines the formats of a line would dress the totals.
    if (n == 0 && at.line)
        w.check(wb.copyRowFormat(at.line->row1 + 1, at.line->row1, at.line->col1, at.line->col2));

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
    int r = n + kFirstLineRow;
    w.boldText(r, kColA, cap.summ100bl);
    w.number(r, kColL, f.T, kMoneyFormat, true);
    ++r;
    if (in.dDopNac != 0) {
        w.boldText(r, kColA, cap.Nac + QStringLiteral(" (") + formatMarkup(in.dDopNac) + QStringLiteral("%):"));
        w.number(r, kColL, f.A, kMoneyFormat, true);
        ++r;
    }
    w.boldText(r, kColA, cap.sale1bl);
    w.number(r, kColL, f.R, kMoneyFormat, true);
    ++r;
    w.boldText(r, kColA, cap.out);
    if (n > 0) {
        const QString out = in.output.isEmpty() ? lines.first().output : in.output;
        w.check(wb.setTextFormula(r, kColI, out) && wb.setBold(r, kColI));
    } else {
        w.fail(noLinesReason());
    }
    r += 2;

    // Signatures; the head approves at the top where the form has the place.
    w.boldText(r, kColB, cap.ZavTit, true);
    signatureLine(wb, w, at, r, req.ZavName);
    w.boldText(r + 1, kColB, cap.EconTit, true);
    signatureLine(wb, w, at, r + 1, req.EconName);
    int last = r + 1;
    if (!at.approval) {
        w.boldText(r + 2, kColB, cap.DirTit, true);
        last = r + 2;
    }
    extendPrintArea(wb, last);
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
    fillCostingSheet(wb, in, errors);
    if (!wb.save(outputPath, &error)) {
        if (errors)
            *errors << error;
        reportCardError(error);
        return false;
    }
    return true;
}

bool fillCostingBook(const QList<CardInput> &cards, const QString &templatePath, const QString &outputPath,
                     QStringList *errors, const std::function<bool(int)> &beforeCard)
{
    auto failed = [&](const QString &why) {
        if (errors)
            *errors << why;
        reportCardError(why);
        return false;
    };
    platform::Workbook wb;
    QString error;
    if (!wb.open(templatePath, &error))
        return failed(error);
    if (cards.isEmpty())
        return false;

    // The sheets first, each a copy of the template's untouched sheet.
    const int first = wb.activeSheet();
    QStringList taken = wb.sheetNames();
    taken.removeAt(first);
    QList<int> sheets;
    for (int i = 0; i < cards.size(); ++i) {
        const QString dish = cards[i].dishName.isEmpty() ? cardDishName(cards[i]) : cards[i].dishName;
        const QString name = platform::Workbook::sheetNameFor(dish, taken);
        taken << name;
        const int sheet = i == 0 ? (wb.renameSheet(first, name) ? first : -1) : wb.copySheet(first, name);
        if (sheet < 0)
            return failed(wb.lastError());
        sheets << sheet;
    }
    for (int i = 0; i < cards.size(); ++i) {
        if (beforeCard && !beforeCard(i))
            return false;
        wb.setActiveSheet(sheets[i]);
        fillCostingSheet(wb, cards[i], errors);
    }
    wb.setActiveSheet(first);
    if (!wb.save(outputPath, &error))
        return failed(error);
    return true;
}

} // namespace costing
