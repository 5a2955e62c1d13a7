#include "costing/CostingCard.h"

#include "costing/CardFigures.h"
#include "costing/CostFigures.h"
#include "platform/Workbook.h"
#include "shell/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace costing {

namespace {

// Columns of the card: A the line number and the totals' captions, B the product and the
// signature captions, I the norm and the output, J the price, L the sums.
constexpr int kNumberColumn = 1;
constexpr int kNameColumn = 2;
constexpr int kNormColumn = 9;
constexpr int kPriceColumn = 10;
constexpr int kSumColumn = 12;
constexpr int kFirstLineRow = 8;
// Room to sign on a signature line.
constexpr double kSignatureRowHeight = 24;

const QString kMoneyFormat = u"0.00"_s;

class CardWriter
{
public:
    CardWriter(platform::Workbook &wb, shell::Warnings &problems) : m_wb(wb), m_problems(problems) {}

    // A step of the card: keeps the workbook's complaint when it failed.
    void check(bool ok)
    {
        if (!ok)
            fail(m_wb.lastError());
    }
    void fail(const QString &why) { m_problems.add(why); }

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
    shell::Warnings &m_problems;
};

QString noLinesReason()
{
    return u"у блюда нет ни одной строки продуктов"_s;
}

// The places the template marks by name; those it lacks are not filled.
struct CardPlaces
{
    std::optional<platform::CellRange> organization, okpo, point, number, approval;
    std::optional<platform::CellRange> normHeader, priceHeader, line, code, signLine, signName;

    explicit CardPlaces(const platform::Workbook &wb)
        : organization(wb.namedRange(u"CardOrganization"_s)),
          okpo(wb.namedRange(u"CardOKPO"_s)),
          point(wb.namedRange(u"CardPoint"_s)),
          number(wb.namedRange(u"CardNumber"_s)),
          approval(wb.namedRange(u"CardApproval"_s)),
          normHeader(wb.namedRange(u"CardNormHeader"_s)),
          priceHeader(wb.namedRange(u"CardPriceHeader"_s)),
          line(wb.namedRange(u"CardLine"_s)),
          code(wb.namedRange(u"CardCode"_s)),
          signLine(wb.namedRange(u"CardSignLine"_s)),
          signName(wb.namedRange(u"CardSignName"_s))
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
    return text.isEmpty() ? u"_________________"_s : text;
}

QString approvalText(const CardSettings &s)
{
    return s.captions.director + u'\n' + u"_________________  "_s + orBlank(s.requisites.director) + u'\n'
        + u"«____» _______________ 20___ г."_s;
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

QString cardDishName(const CardInput &in)
{
    return in.lines.isEmpty() ? QString() : in.lines.first().dishName;
}

void fillCostingSheet(platform::Workbook &wb, const CardInput &in, shell::Warnings &problems)
{
    CardWriter w(wb, problems);
    const QList<model::DishLine> &lines = in.lines;
    const int n = int(lines.size());
    const shell::CardCaptions &cap = in.settings.captions;
    const shell::CardRequisites &req = in.settings.requisites;
    const CardUnit &unit = in.settings.unit;
    const CardPlaces at(wb);
    if (!in.settings.unitProblem.isEmpty())
        w.fail(in.settings.unitProblem);

    // Header.
    if (n > 0)
        w.check(wb.setString(u"F4", cardDishName(in)));
    else
        w.fail(noLinesReason());
    w.check(wb.setString(u"C5", in.date.toString(u"dd"_s)));
    w.check(wb.setString(u"E5", shell::monthName(in.date.month(), shell::MonthForm::Genitive)));
    w.check(wb.setString(u"H5", in.date.toString(u"yyyy"_s) + u" г."_s));
    auto place = [&](const std::optional<platform::CellRange> &cell, const QString &text) {
        if (cell && !text.isEmpty())
            w.check(wb.setString(cell->row1, cell->col1, text));
    };
    place(at.organization, req.organisation);
    place(at.okpo, req.okpo);
    place(at.point, in.pointOfSale);
    if (at.number)
        w.check(in.number ? wb.setNumber(at.number->row1, at.number->col1, *in.number)
                          : wb.setString(at.number->row1, at.number->col1, u"______"_s));
    place(at.approval, approvalText(in.settings));
    place(at.normHeader, u"норма, "_s + unit.name);
    place(at.priceHeader, u"цена за 1 %1, руб."_s.arg(unit.name));

    // Product lines, as printed: every sum is its norm times its price.
    const CardFigures f = cardFigures(lines, in.markupPercent, unit);
    // Every line takes the template's formats of a line before a text makes row 8 grow.
    for (int r = kFirstLineRow + 1; at.line && r < kFirstLineRow + n; ++r)
        w.check(wb.copyRowFormat(at.line->row1, r, at.line->col1, at.line->col2));
    for (int i = 1; i <= n; ++i) {
        const model::DishLine &line = lines[i - 1];
        const CardLineFigures &printed = f.lines[i - 1];
        const int r = i + kFirstLineRow - 1;
        w.check(wb.setNumber(r, kNumberColumn, i));
        // A product without a price says so on its own row rather than print a price of 0.
        const bool priced = line.noPriceReason.isEmpty();
        w.check(wb.setString(r, kNameColumn, priced ? line.fullName : line.fullName + u" — "_s + line.noPriceReason));
        if (at.code)
            writeCode(wb, w, r, at.code->col1, line.productCode);
        w.number(r, kNormColumn, printed.norm, unit.normFormat());
        if (!priced)
            w.check(wb.setString(r, kPriceColumn, u"нет цены"_s));
        else if (printed.price)
            w.number(r, kPriceColumn, *printed.price, unit.priceFormat());
        else
            w.fail(u"деление на ноль: масса брутто продукта «%1» равна нулю, цена единицы не определена"_s
                       .arg(line.fullName));
        w.number(r, kSumColumn, printed.sum, kMoneyFormat);
    }
    // Without lines the formats of a line would dress the totals.
    if (n == 0 && at.line)
        w.check(wb.copyRowFormat(at.line->row1 + 1, at.line->row1, at.line->col1, at.line->col2));

    // Frame of the block; one row has no inside lines, so their failure means nothing.
    if (n > 0) {
        const QString range = platform::cellAddress(kFirstLineRow, kNumberColumn) + u':'
                              + platform::cellAddress(n + kFirstLineRow - 1, kSumColumn);
        if (wb.select(range)) {
            w.check(wb.FrameSelection());
            wb.InnerLinesSelection();
        } else {
            w.check(false);
        }
    }

    // Totals.
    int r = n + kFirstLineRow;
    w.boldText(r, kNumberColumn, cap.totalFor100);
    w.number(r, kSumColumn, f.totalFor100, kMoneyFormat, true);
    ++r;
    if (in.markupPercent != 0) {
        w.boldText(r, kNumberColumn, cap.markup + u" ("_s + formatMarkup(in.markupPercent) + u"%):"_s);
        w.number(r, kSumColumn, f.markupFor100, kMoneyFormat, true);
        ++r;
    }
    w.boldText(r, kNumberColumn, cap.salePrice);
    w.number(r, kSumColumn, f.sellingPrice, kMoneyFormat, true);
    ++r;
    w.boldText(r, kNumberColumn, cap.output);
    if (n > 0) {
        const QString out = in.output.isEmpty() ? lines.first().output : in.output;
        w.check(wb.setTextFormula(r, kNormColumn, out) && wb.setBold(r, kNormColumn));
    } else {
        w.fail(noLinesReason());
    }
    r += 2;

    // Signatures; the head approves at the top where the form has the place.
    w.boldText(r, kNameColumn, cap.productionManager, true);
    signatureLine(wb, w, at, r, req.productionManager);
    w.boldText(r + 1, kNameColumn, cap.priceEconomist, true);
    signatureLine(wb, w, at, r + 1, req.priceEconomist);
    int last = r + 1;
    if (!at.approval) {
        w.boldText(r + 2, kNameColumn, cap.director, true);
        last = r + 2;
    }
    extendPrintArea(wb, last);
}

shell::Status writeCostingCard(const CardInput &in, const QString &templatePath, const QString &outputPath,
                               shell::Warnings &problems)
{
    platform::Workbook wb;
    QString error;
    if (!wb.open(templatePath, &error))
        return shell::Error(error, templatePath);
    fillCostingSheet(wb, in, problems);
    if (!wb.save(outputPath, &error))
        return shell::Error(error, outputPath);
    return {};
}

shell::Result<BookOutcome> writeCostingBook(const QList<CardInput> &cards, const QString &templatePath,
                                            const QString &outputPath, shell::Warnings &problems,
                                            const std::function<bool(int)> &beforeCard)
{
    platform::Workbook wb;
    QString error;
    if (!wb.open(templatePath, &error))
        return shell::Error(error, templatePath);
    if (cards.isEmpty())
        return BookOutcome::Stopped;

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
            return shell::Error(wb.lastError(), templatePath);
        sheets << sheet;
    }
    for (int i = 0; i < cards.size(); ++i) {
        if (beforeCard && !beforeCard(i))
            return BookOutcome::Stopped;
        wb.setActiveSheet(sheets[i]);
        fillCostingSheet(wb, cards[i], problems);
    }
    wb.setActiveSheet(first);
    if (!wb.save(outputPath, &error))
        return shell::Error(error, outputPath);
    return BookOutcome::Saved;
}

} // namespace costing
