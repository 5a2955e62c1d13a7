/*
 * Saves a composed menu and reads it back, one stored menu for each date, point of sale and
 * variant name. Saving checks the names, flattens a variant to one row per product line and asks
 * before replacing; loading groups such rows back into dishes and adds them to a composition. The
 * comparison with the stored menu builds its rows with the same function as the save, so both
 * sides have one form. A whole menu is loaded into a copy that replaces the caller's composition
 * only at the end.
 */
#include "menu/MenuStore.h"

#include "data/SavedMenuRepository.h"
#include "shell/CountText.h"
#include "shell/Numbers.h"
#include "shell/TextHelpers.h"
#include "shell/VariantNames.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace menu {

namespace {

// Only the text gains a heading line; the subject passes through unchanged.
shell::Error readFailure(const shell::Error &error)
{
    return shell::Error(u"Не удалось прочитать сохраненное меню."_s + u'\n' + error.text, error.subject);
}

QList<data::SavedMenuRow> rowsOf(const model::Composition &c, int variant)
{
    QList<data::SavedMenuRow> rows;
    const QList<model::MenuDish> &dishes = c.dishes(variant);
    // The 1-based position is written to every row of the dish as its number. This lets a load
    // keep two dishes apart even when name, output and mark-up are equal.
    for (int d = 1; d <= dishes.size(); ++d) {
        const model::MenuDish &dish = dishes[d - 1];
        const double output = shell::parseNumber(dish.output);
        for (const model::DishLine &line : c.lines(dish.slot)) {
            data::SavedMenuRow row;
            row.recipeBaseName = line.recipeBaseName;
            row.dishName = dish.name;
            row.output = output;
            row.markupPercent = dish.markupPercent;
            row.productCode = line.productCode;
            row.cost = line.cost;
            row.gross = line.gross;
            row.net = line.net;
            row.shortName = line.shortName;
            row.fullName = line.fullName;
            row.dishNumber = d;
            rows.append(row);
        }
    }
    return rows;
}

QString variantsText(qint64 n)
{
    return shell::countText(n, u"вариант"_s, u"варианта"_s, u"вариантов"_s);
}

QString dishesText(qint64 n)
{
    return shell::countText(n, u"блюдо"_s, u"блюда"_s, u"блюд"_s);
}

// Numbers read back as they were written, give or take what a server's text transfer rounds.
bool sameNumber(double a, double b)
{
    // The tolerance is relative: for 1000 it is about 0.000001, so 1000.0000005 matches and
    // 1000.00001 does not. Zero therefore matches only zero.
    return a == b || std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

// A product code written from a recipe's text reads back as the column's number.
bool sameCode(const QVariant &stored, const QVariant &composed)
{
    bool storedIsNumber = false;
    bool composedIsNumber = false;
    const double s = shell::parseNumber(stored.toString(), &storedIsNumber);
    const double c = shell::parseNumber(composed.toString(), &composedIsNumber);
    // Comparing as numbers ignores differences in spelling; if either side is not a number, the
    // texts must be identical.
    if (storedIsNumber && composedIsNumber)
        return s == c;
    return stored.toString() == composed.toString();
}

// Texts must match exactly, case included, while numbers get the tolerance of sameNumber. A stored
// row without a dish number is not held to be different for that alone.
bool sameRow(const data::SavedMenuRow &stored, const data::SavedMenuRow &composed)
{
    return stored.recipeBaseName == composed.recipeBaseName && stored.dishName == composed.dishName
        && stored.shortName == composed.shortName && stored.fullName == composed.fullName
        && sameNumber(stored.output, composed.output) && sameNumber(stored.markupPercent, composed.markupPercent)
        && sameNumber(stored.cost, composed.cost) && sameNumber(stored.gross, composed.gross)
        && sameNumber(stored.net, composed.net) && sameCode(stored.productCode, composed.productCode)
        && (stored.dishNumber.isNull() || stored.dishNumber.toInt() == composed.dishNumber.toInt());
}

// The variant of `c` that the saved variant `name` is read into: the one spelt so, else the
// first alike ignoring case.
int variantNamed(const model::Composition &c, const QString &name)
{
    // The exact spelling is tried first because findVariant ignores case: with variants "Menu" and
    // "MENU", the saved "MENU" would otherwise go into the first one. The result may name no
    // variant, which loadVariantInto checks.
    for (int m = 1; m <= c.variantCount(); ++m) {
        if (c.variantName(m) == name)
            return m;
    }
    return c.findVariant(name);
}

} // namespace

QString menuDateText(const QDate &d)
{
    return data::SavedMenuRepository::dateText(d);
}

QString replaceQuestionText(const QString &variantName, const QDate &date)
{
    return variantName + u" на "_s + menuDateText(date) + u'\n' + u" уже существует в базе."_s + u'\n'
        + u" Удалить его?"_s;
}

shell::Result<SaveOutcome> saveVariant(data::SavedMenuRepository &menus, const model::Composition &c,
                                       const QDate &date, int pointOfSaleId, int variant,
                                       const ReplaceQuestion &askReplace)
{
    const data::SavedMenuKey key{date, pointOfSaleId, c.variantName(variant)};
    // Without a question callback the answer is no, so a stored menu is not replaced unasked.
    const auto mayReplace = [&] { return askReplace && askReplace(replaceQuestionText(key.variantName, date)); };
    auto exists = menus.exists(key);
    if (!exists)
        return shell::Error(u"Меню не сохранено."_s + u'\n' + exists.error().text, exists.error().subject);
    // Asked before anything is written, so a refusal here leaves the stored menu as it was.
    if (*exists && !mayReplace())
        return SaveOutcome::Declined;
    const QList<data::SavedMenuRow> rows = rowsOf(c, variant);
    // The save decides against what is stored when it commits: a menu another user saved under
    // the key after the look found none is asked about before it is replaced.
    bool overwrite = *exists;
    // Ends on a save, an error or a refusal. If the look found nothing but the save then meets a
    // stored menu, the first pass runs with overwrite false, the user is asked, and a yes leads to
    // a second pass with overwrite true. A yes given earlier starts with overwrite true.
    for (;;) {
        auto saved = menus.save(key, rows, overwrite);
        if (!saved) {
            return shell::Error(u"Меню "_s + key.variantName + u" на "_s + menuDateText(date)
                                    + u" не сохранено, сохраненное ранее меню не изменено."_s + u'\n'
                                    + saved.error().text,
                                saved.error().subject);
        }
        if (*saved == data::SavedMenuRepository::SaveOutcome::Saved)
            return SaveOutcome::Saved;
        if (!mayReplace())
            return SaveOutcome::Declined;
        overwrite = true;
    }
}

shell::Status checkVariantNames(const model::Composition &c)
{
    QStringList names;
    for (int m = 1; m <= c.variantCount(); ++m) {
        const QString name = c.variantName(m);
        // A name of spaces alone counts as missing; the message gives the variant's number, as
        // there is no name to show.
        if (name.trimmed().isEmpty())
            return shell::Error(u"У варианта меню "_s + QString::number(m) + u" нет названия."_s + u'\n'
                                + u"Меню не сохранено."_s);
        names.append(name);
    }
    // The name is part of the saved key, so with two identical names the second variant would meet
    // the menu just saved for the first and ask to replace it.
    const QList<QStringList> duplicates = shell::duplicateVariantNames(names);
    if (!duplicates.isEmpty())
        return shell::Error(u"Названия вариантов меню повторяются (без учета регистра букв и пробелов по краям): "_s
                            + shell::duplicateVariantNamesText(duplicates) + u'.' + u'\n' + u"Меню не сохранено."_s);
    return {};
}

SaveReport saveMenuVariants(data::SavedMenuRepository &menus, const model::Composition &c, const QDate &date,
                            int pointOfSaleId, const ReplaceQuestion &askReplace, const NoticeSink &report)
{
    SaveReport result;
    // All names are checked before the first write, so one bad name means that no variant is
    // saved.
    if (auto names = checkVariantNames(c); !names) {
        result.refused = true;
        if (report)
            report({u"Меню"_s, names.error().text, platform::Icon::Error});
        return result;
    }
    for (int m = 1; m <= c.variantCount(); ++m) {
        // An empty variant is reported but not written, so a menu stored earlier under its name
        // stays. It enters none of the counts.
        if (c.dishes(m).isEmpty()) {
            if (report)
                report({u"Меню"_s, u"В меню: "_s + c.variantName(m) + u'\n' + u"нет рецептур"_s,
                        platform::Icon::Information});
            continue;
        }
        // Variants are saved one by one: a failure or refusal is counted and the loop goes on, and
        // variants already saved stay saved. With three variants, one failing and one declined,
        // the report has one saved, one failed and one declined.
        auto outcome = saveVariant(menus, c, date, pointOfSaleId, m, askReplace);
        if (!outcome) {
            ++result.failedVariants;
            if (report)
                report(dataNotice(outcome.error()));
        } else if (*outcome == SaveOutcome::Saved) {
            ++result.savedVariants;
            result.savedDishes += int(c.dishes(m).size());
        } else {
            ++result.declinedVariants;
        }
    }
    return result;
}

int saveMenu(data::SavedMenuRepository &menus, const model::Composition &c, const QDate &date, int pointOfSaleId,
             const ReplaceQuestion &askReplace, const NoticeSink &report)
{
    // The count alone does not tell a refusal from a menu with nothing to save; callers that need
    // the difference use saveMenuVariants.
    return saveMenuVariants(menus, c, date, pointOfSaleId, askReplace, report).savedVariants;
}

QString saveStatusText(const SaveReport &report)
{
    // Refused, failed, declined and empty menus all read the same here; the reasons went to the
    // report callback during the save.
    if (report.savedVariants == 0)
        return u"Меню не сохранено"_s;
    return u"Сохранено: "_s + variantsText(report.savedVariants) + u", "_s + dishesText(report.savedDishes);
}

QString loadStatusText(const model::Composition &c, const QDate &date, const QString &pointOfSaleName)
{
    QString where = menuDateText(date);
    if (!pointOfSaleName.isEmpty())
        where += u", "_s + pointOfSaleName;
    return u"Загружено меню на "_s + where + u": "_s + variantsText(c.variantCount()) + u", "_s
        + dishesText(c.dishCount());
}

QString nothingSavedText(const QDate &date, const QString &pointOfSaleName)
{
    if (pointOfSaleName.isEmpty())
        return u"На "_s + menuDateText(date) + u" меню не сохранено"_s;
    return u"На "_s + menuDateText(date) + u" для «"_s + pointOfSaleName + u"» меню не сохранено"_s;
}

shell::Result<bool> differsFromSaved(data::SavedMenuRepository &menus, const model::Composition &c,
                                     const QDate &date, int pointOfSaleId)
{
    for (int m = 1; m <= c.variantCount(); ++m) {
        // Saving skips empty variants too, so they have nothing to be compared with.
        if (c.dishes(m).isEmpty())
            continue;
        auto stored = menus.rows({date, pointOfSaleId, c.variantName(m)});
        if (!stored)
            return readFailure(stored.error());
        const QList<data::SavedMenuRow> composed = rowsOf(c, m);
        // Equal sizes are also what makes at(i) below valid for the stored rows.
        if (stored->size() != composed.size())
            return true;
        // Rows are compared position by position, so a changed order of dishes or lines counts as
        // a difference.
        for (qsizetype i = 0; i < composed.size(); ++i) {
            if (!sameRow(stored->at(i), composed.at(i)))
                return true;
        }
    }
    return false;
}

shell::Result<QStringList> savedVariantNames(data::SavedMenuRepository &menus, const QDate &date, int pointOfSaleId)
{
    auto names = menus.variantNames(date, pointOfSaleId);
    if (!names)
        return readFailure(names.error());
    // A list holding one empty name stands for "nothing saved"; loadMenu tests for exactly this
    // form.
    if (names->isEmpty())
        return QStringList{QString()};
    return *names;
}

shell::Status loadVariant(data::SavedMenuRepository &menus, model::Composition &c, const QDate &date,
                          int pointOfSaleId, const QString &name, Notices &warnings)
{
    return loadVariantInto(menus, c, date, pointOfSaleId, name, variantNamed(c, name), warnings);
}

shell::Status loadVariantInto(data::SavedMenuRepository &menus, model::Composition &c, const QDate &date,
                              int pointOfSaleId, const QString &name, int m, Notices &warnings)
{
    // A variant that does not exist is no error: nothing is read or added, and the call succeeds.
    if (!c.hasVariant(m))
        return {};
    // All rows are read before the first dish is added, so a failed read leaves the composition as
    // it was.
    auto rows = menus.rows({date, pointOfSaleId, name});
    if (!rows)
        return readFailure(rows.error());

    // Rows grouped by base (in the order of each base's first row), then by dish: the dish
    // number where it was stored, else the name, output and mark-up; lines in stored order.
    struct Dish
    {
        QString name;
        double output = 0;
        double markupPercent = 0;
        QList<model::DishLine> lines;
    };
    struct Base
    {
        QList<Dish> dishes;
        QHash<QString, int> index; // dish identity -> position in dishes
    };
    // The hashes only map to positions in the lists, because a QHash keeps no order and the first
    // appearance decides the order of bases and dishes.
    QList<Base> bases;
    QHash<QString, int> baseIndex;
    for (const data::SavedMenuRow &row : std::as_const(*rows)) {
        auto b = baseIndex.constFind(row.recipeBaseName);
        if (b == baseIndex.constEnd()) {
            // The size before the append is the position the new base will get, so the insert has
            // to come first; the same goes for dishes below.
            b = baseIndex.insert(row.recipeBaseName, int(bases.size()));
            bases.append(Base{});
        }
        // The reference holds for this pass only, since appending a base in a later pass may move
        // the list's elements.
        Base &base = bases[*b];
        // The separator keeps the parts apart: without it, name "A" with output 11 and name "A1"
        // with output 1 would both read "A11". Seventeen significant digits are enough to give
        // different doubles different texts.
        const QString identity = (row.dishNumber.isNull() ? u"-"_s : row.dishNumber.toString()) + u'\x1f'
            + row.dishName + u'\x1f' + QString::number(row.output, 'g', 17) + u'\x1f'
            + QString::number(row.markupPercent, 'g', 17);
        auto d = base.index.constFind(identity);
        if (d == base.index.constEnd()) {
            d = base.index.insert(identity, int(base.dishes.size()));
            base.dishes.append(Dish{row.dishName, row.output, row.markupPercent, {}});
        }
        model::DishLine line;
        line.productCode = row.productCode.toString();
        line.cost = row.cost;
        line.gross = row.gross;
        line.net = row.net;
        line.shortName = row.shortName;
        line.fullName = row.fullName;
        line.dishName = row.dishName;
        line.output = shell::formatNumber(row.output);
        line.recipeBaseName = row.recipeBaseName;
        base.dishes[*d].lines.append(line);
    }

    // Dishes enter base by base, not by dish number: if dishes 1 and 3 come from one base and 2
    // from another, they are added as 1, 3, 2.
    for (const Base &base : std::as_const(bases)) {
        for (const Dish &dish : base.dishes) {
            // Slot 10000's key would be taken for slot 1's: the rest is left in the table.
            if (c.isFull()) {
                warnings.append({u"Меню"_s,
                                 u"В меню "_s + name + u" на "_s + menuDateText(date) + u" больше "_s
                                     + QString::number(model::Composition::kMaxSlots)
                                     + u" блюд: загружены только первые"_s,
                                 platform::Icon::Warning});
                // Returns success with a warning, so the dishes added so far are kept.
                return {};
            }
            model::MenuDish entry;
            entry.name = dish.name;
            entry.output = shell::formatNumber(dish.output);
            entry.markupPercent = dish.markupPercent;
            c.addDish(m, entry, dish.lines);
        }
    }
    return {};
}

shell::Result<LoadedMenu> loadMenu(data::SavedMenuRepository &menus, model::Composition &c, const QDate &date,
                                   int pointOfSaleId)
{
    LoadedMenu result;
    auto names = savedVariantNames(menus, date, pointOfSaleId);
    if (!names)
        return names.error();
    result.savedVariantNames = *names;
    // Nothing saved: the caller's composition stays untouched and loaded remains false.
    if (names->size() == 1 && names->first().isEmpty())
        return result;
    // Read whole before it replaces what the window holds; a copy keeps the composition's
    // price rule.
    model::Composition loaded = c;
    loaded.reset(*names);
    // Variant m was just made from name m - 1, so the number is passed directly. Looking it up by
    // name could confuse variants that are spelt alike.
    for (int m = 1; m <= int(names->size()); ++m) {
        // An error in any variant discards the copy together with the warnings collected so far,
        // and the caller keeps its old menu.
        if (auto s = loadVariantInto(menus, loaded, date, pointOfSaleId, names->at(m - 1), m, result.warnings); !s)
            return s.error();
    }
    c = std::move(loaded);
    result.loaded = true;
    return result;
}

shell::Result<QStringList> savedMenuDates(data::SavedMenuRepository &menus)
{
    // Takes the texts from savedMenuEntries, so both lists have the same order and length.
    auto entries = savedMenuEntries(menus);
    if (!entries)
        return entries.error();
    QStringList texts;
    texts.reserve(entries->size());
    for (const SavedMenuEntry &e : std::as_const(*entries))
        texts.append(e.dateText);
    return texts;
}

shell::Result<QList<SavedMenuEntry>> savedMenuEntries(data::SavedMenuRepository &menus)
{
    auto dates = menus.dates();
    if (!dates)
        return shell::Error(u"Не удалось прочитать список сохраненных меню."_s + u'\n' + dates.error().text,
                            dates.error().subject);
    QList<SavedMenuEntry> entries;
    entries.reserve(dates->size());
    for (const data::SavedMenuDate &d : std::as_const(*dates)) {
        SavedMenuEntry e;
        e.dateText = d.date;
        // Thousands of dates after years of menus: the written form is read digit by digit.
        const std::optional<QDate> written = shell::dateInWrittenForm(d.date);
        // A text that neither way can read gives an invalid date, but the entry stays in the list
        // with its text.
        e.date = written ? *written : QDate::fromString(d.date, u"dd.MM.yyyy"_s);
        // toInt() turns a null into 0, so this flag is what tells a missing point of sale from one
        // stored as 0.
        e.hasPointOfSale = !d.pointOfSaleId.isNull();
        e.pointOfSaleId = d.pointOfSaleId.toInt();
        entries.append(e);
    }
    return entries;
}

} // namespace menu
