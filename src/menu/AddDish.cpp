#include "menu/AddDish.h"

#include "catalogue/PriceLookup.h"
#include "data/Cursor.h"
#include "menu/RecipeSource.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/ErrorBox.h"
#include "shell/Helpers.h"
#include "shell/Numbers.h"

namespace menu {

namespace {

const QString kTitle = QStringLiteral("Себестой");
const QString kWindow = QStringLiteral("frmMenu");
const QString kProc = QStringLiteral("Add_Bludo_To_Menu");

struct RawLine
{
    QString kod, brutto, netto, shortName, fullName;
};

struct Line
{
    QString kodText;
    int kod = 0;
    double brutto = 0, netto = 0;
    QString shortName, fullName;
};

void refuse(const QString &text)
{
    platform::showMessage(kTitle, text + u'\n' + QStringLiteral("Добавление невозможно"), platform::Icon::Error);
}

QString quoted(const QString &value)
{
    return u'«' + value + u'»';
}

// A quantity of a recipe line: empty counts as 0.
std::optional<double> quantity(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return parseRecipeNumber(text);
}

std::optional<int> productCode(const QString &text)
{
    const std::optional<double> v = parseRecipeNumber(text);
    if (!v || *v != double(qint64(*v)) || *v < 0 || *v > 2147483647.0)
        return std::nullopt;
    return int(*v);
}

} // namespace

std::optional<double> parseRequestedOutput(const QString &txtOut)
{
    if (txtOut.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double v = shell::parseNumber(txtOut, &ok);
    if (!ok || v < 0) {
        platform::showMessage(kTitle,
                              QStringLiteral("Выход для пересчета должен быть положительным числом: ")
                                  + quoted(txtOut),
                              platform::Icon::Error);
        return std::nullopt;
    }
    return v;
}

std::optional<int> Add_Bludo_To_Menu(model::Composition &c, const QString &strNameBl, const QString &strNameBase,
                                     double &dblNewOut, int lngNumMenu, int lngKodReal, const QDate &today,
                                     const QString &nodeOutput)
{
    if (!c.hasVariant(lngNumMenu)) {
        platform::showMessage(kTitle, QStringLiteral("Вариант меню ") + QString::number(lngNumMenu)
                                          + QStringLiteral(" отсутствует"),
                              platform::Icon::Error);
        return std::nullopt;
    }
    // Slot 10000's key would be taken for slot 1's.
    if (c.isFull()) {
        refuse(QStringLiteral("В меню уже ") + QString::number(model::Composition::kMaxSlots)
               + QStringLiteral(" блюд, больше не помещается"));
        return std::nullopt;
    }
    if (dblNewOut < 0) {
        refuse(QStringLiteral("Выход для пересчета должен быть положительным числом: ")
               + quoted(shell::formatNumber(dblNewOut)));
        return std::nullopt;
    }
    const QString table = data::quoteIdent(strNameBase);
    const QString encodedName = shell::Code_Str(strNameBl);

    // The header row: its output.
    data::DB_Select(data::kConnBl);
    if (!data::DB_Query(QStringLiteral("SELECT l1, l2 FROM ") + table
                            + QStringLiteral(" WHERE l1 = ? AND l2 IS NOT NULL AND l2 <> '' AND l13 = ?"),
                        {encodedName, shell::Code_Str(QStringLiteral("0"))}))
        return std::nullopt;
    if (data::DB_RecordCount() <= 0) {
        platform::showMessage(kTitle, QStringLiteral("Ошибка в блюде.") + u'\n'
                                          + QStringLiteral("Возможно для данной рецептуры не указан выход"));
        return std::nullopt;
    }
    data::DB_MoveFirst();
    const QString headerOut = shell::Set_Str(data::DB_Field(QStringLiteral("l2")).toString());
    double r = 0;
    if (!headerOut.trimmed().isEmpty()) {
        const std::optional<double> sum = shell::SumPartsChecked(headerOut);
        if (!sum) {
            refuse(QStringLiteral("Выход рецептуры ") + quoted(strNameBl) + QStringLiteral(" не является числом: ")
                   + quoted(headerOut));
            return std::nullopt;
        }
        r = *sum;
    }
    if (r == 0)
        r = shell::SumParts(nodeOutput);
    if (r == 0) {
        shell::ShowErr(QStringLiteral("Невозможно определить выход данной рецептуры"), kWindow, kProc, 0);
        return std::nullopt;
    }
    const double n = dblNewOut != 0 ? dblNewOut : r;

    // The product lines, read and checked before anything is shown or changed.
    if (!data::DB_Query(QStringLiteral("SELECT l14, l17, l18, l20, l21 FROM ") + table
                            + QStringLiteral(" WHERE l1 = ? AND instr(l15, ?) = 1 ORDER BY rowid"),
                        {encodedName, shell::Code_Str(QStringLiteral("pro"))}))
        return std::nullopt;
    QList<RawLine> raw;
    {
        const int count = data::DB_RecordCount();
        if (count > 0)
            data::DB_MoveFirst();
        for (int i = 0; i < count; ++i) {
            auto field = [](const char *name) {
                return shell::Set_Str(data::DB_Field(QString::fromLatin1(name)).toString());
            };
            raw.append({field("l14"), field("l17"), field("l18"), field("l20"), field("l21")});
            if (i + 1 < count)
                data::DB_MoveNext();
        }
    }
    if (raw.isEmpty()) {
        platform::showMessage(kTitle, QStringLiteral("В блюде нет продуктов!") + u'\n'
                                          + QStringLiteral("Добавление невозможно"));
        return std::nullopt;
    }
    QList<Line> lines;
    for (const RawLine &rl : std::as_const(raw)) {
        Line l;
        l.kodText = rl.kod;
        l.fullName = rl.fullName;
        l.shortName = rl.shortName;
        const std::optional<int> kod = productCode(rl.kod);
        if (!kod) {
            refuse(QStringLiteral("В рецептуре ") + quoted(strNameBl) + QStringLiteral(" код продукта ")
                   + quoted(rl.fullName) + QStringLiteral(" не является числом: ") + quoted(rl.kod));
            return std::nullopt;
        }
        l.kod = *kod;
        const std::optional<double> brutto = quantity(rl.brutto);
        const std::optional<double> netto = quantity(rl.netto);
        if (!brutto || !netto) {
            refuse(QStringLiteral("В рецептуре ") + quoted(strNameBl) + QStringLiteral(" количество продукта ")
                   + quoted(rl.fullName) + QStringLiteral(" не является числом: ")
                   + quoted(brutto ? rl.netto : rl.brutto));
            return std::nullopt;
        }
        l.brutto = *brutto * n / r;
        l.netto = *netto * n / r;
        lines.append(l);
    }

    // Zero gross masses: warn, and fall back to the net mass where there is one.
    for (Line &l : lines) {
        if (l.brutto != 0)
            continue;
        shell::ShowErr(QStringLiteral("Для компонента:") + l.fullName + u'\n'
                           + QStringLiteral("закладка по брутто равна нулю, калькуляция невозможна!"),
                       QString(), QString(), 0);
        if (l.netto != 0) {
            l.brutto = l.netto;
            platform::showMessage(kTitle, QStringLiteral("Масса брутто приравнена к массе нетто!"),
                                  platform::Icon::Information);
        }
    }

    const QString baseName = data::GetBaseName(strNameBase);

    // Seasonal products: the gross mass follows from this month's yield.
    const QString monthColumn = QStringLiteral("Потери") + QString::number(today.isValid() ? today.month() : QDate::currentDate().month());
    data::DB_Select(data::kConnProducts);
    const QString productsSql = QStringLiteral("SELECT * FROM ") + data::quoteIdent(shell::appState().productsTable)
        + QStringLiteral(" WHERE ") + data::quoteIdent(QStringLiteral("Код")) + QStringLiteral(" = ?");
    for (Line &l : lines) {
        if (!data::DB_Query(productsSql, {l.kod}) || data::DB_RecordCount() <= 0)
            continue;
        data::DB_MoveFirst();
        const QVariant seasonal = data::DB_Field(QStringLiteral("l72"));
        if (seasonal.isNull() || seasonal.toInt() != 1)
            continue;
        const QVariant yield = data::DB_Field(monthColumn);
        bool ok = false;
        const double v = yield.isNull() ? 0 : yield.toDouble(&ok);
        if (ok && v != 0) {
            l.brutto = l.netto * 100 / v;
        } else {
            shell::ShowErr(QStringLiteral("Для продукта: ") + l.fullName + u'\n'
                               + QStringLiteral("Имеется нулевое значение выхода"),
                           kWindow, kProc, 0);
        }
    }

    // Prices for the point of sale.
    data::DB_Select(data::kConnMain);
    QList<double> costs;
    costs.reserve(lines.size());
    for (const Line &l : std::as_const(lines))
        costs.append(catalogue::GetPriceProd(0, l.kod, true, lngKodReal, true) * l.brutto);

    // Everything is known: the dish enters the composition.
    const QString outText = shell::formatNumber(n);
    model::MenuDish dish;
    dish.name = strNameBl;
    dish.output = outText;
    QList<model::DishLine> dishLines;
    dishLines.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        model::DishLine line;
        line.productCode = l.kodText;
        line.fullName = l.fullName;
        line.shortName = l.shortName;
        line.gross = l.brutto;
        line.net = l.netto;
        line.cost = costs[i];
        line.dishName = strNameBl;
        line.output = outText;
        line.recipeBaseName = baseName;
        dishLines.append(line);
    }
    const std::optional<int> s = c.addDish(lngNumMenu, dish, dishLines);
    if (s)
        dblNewOut = n;
    return s;
}

} // namespace menu
