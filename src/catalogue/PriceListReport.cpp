/*
 * Turns the counters and lists of an ImportReport into text for the user. reportText() collects
 * the lines in one list, from the heading through matching and skipped lines to price changes and
 * repeated products, and joins them at the end. The same text serves preview, trial run and
 * finished import; only the line on delivery rows depends on the stage. Nothing is calculated from
 * prices here, so the counters must be complete before the call.
 */
#include "catalogue/PriceListReport.h"

#include "shell/CountText.h"
#include "shell/Numbers.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString percentText(double percent)
{
    // The digits come from the absolute value, the sign is added by hand. NaN has to be caught
    // before the call.
    const QString digits = shell::ruLocale().toString(std::abs(percent), 'f', 1);
    return (percent >= 0 ? u"+"_s : u"−"_s) + digits + u" %"_s;
}

QString unitSuffix(const QString &unit)
{
    return unit.isEmpty() ? QString() : u" за "_s + unit;
}

// The name comes first and the code is only the fallback, so a line with neither gives a label
// without a value.
QString lineLabel(const QString &code, const QString &name)
{
    if (!name.isEmpty())
        return u"«"_s + name + u'»';
    return u"код "_s + code;
}

template<class T, class F>
void appendList(QStringList &out, const QList<T> &items, int listed, F line)
{
    // With 8 items and a limit of 5, five are written and the closing line says 3 more; a limit of
    // 0 leaves just that closing line.
    const qsizetype shown = listed < 0 ? items.size() : std::min<qsizetype>(listed, items.size());
    for (qsizetype i = 0; i < shown; ++i)
        out << u"  "_s + line(items[i]);
    if (shown < items.size())
        out << u"  … и ещё %1"_s.arg(items.size() - shown);
}

} // namespace

QString numbersText(const QList<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(u", "_s);
}

QString priceText(double price)
{
    const double cents = price * 100;
    // The tolerance absorbs binary rounding: 0.29 * 100 is slightly below 29 but still counts as
    // whole cents. For 0.004 the product is 0.4, which is 0.4 away from a whole number, so the
    // price keeps its further decimals.
    if (std::abs(cents - std::round(cents)) < 1e-6)
        return shell::formatAmount(price);
    return shell::formatNumber(price);
}

QString appliedStatusText(const ImportHeading &h, const ImportReport &r)
{
    return u"Цены прайс-листа записаны: %1; поставщик: %2; дата поставки: %3"_s.arg(
        shell::countText(r.written, u"строка"_s, u"строки"_s, u"строк"_s), h.supplier, h.date.toString(u"dd.MM.yyyy"_s));
}

QString reportText(const ImportHeading &h, const ImportReport &r, ReportStage stage, int listed)
{
    QStringList out;
    out << u"Прайс-лист: %1 (%2)"_s.arg(QDir::toNativeSeparators(h.file), h.format);
    out << u"Поставщик: %1; дата поставки: %2"_s.arg(h.supplier, h.date.toString(u"dd.MM.yyyy"_s));
    out << u"Столбцы: "_s + mappingText(h.mapping);
    QString lines = u"Строк с ценой: %1"_s.arg(r.lines);
    QStringList passed;
    if (r.withoutPrice > 0)
        passed << u"без цены: %1"_s.arg(r.withoutPrice);
    if (r.withoutName > 0)
        passed << u"с ценой, но без кода и наименования: %1"_s.arg(r.withoutName);
    if (!passed.isEmpty())
        lines += u" (пропущено строк "_s + passed.join(u", "_s) + u')';
    out << lines;

    QStringList how;
    // The count by code appears only when the list has a code column; without one it would be a
    // meaningless zero.
    if (h.mapping.codeColumn > 0)
        how << u"по коду: %1"_s.arg(r.byCode);
    how << u"по наименованию: %1"_s.arg(r.byName);
    if (r.picked > 0)
        how << u"выбрано вручную: %1"_s.arg(r.picked);
    out << u"Сопоставлено: %1 (%2)"_s.arg(QString::number(r.matched()), how.join(u", "_s));
    out << u"Не сопоставлено: %1"_s.arg(r.unmatched);
    if (r.withoutUnit > 0)
        out << u"Сопоставлено, но без единицы измерения: %1"_s.arg(r.withoutUnit);
    appendList(out, r.skipped, listed, [](const SkippedLine &s) {
        // All values go into one arg() call, which fills the placeholders in a single pass, so a
        // "%1" inside a supplier's product name stays as it is.
        return u"строка %1: %2 — %3"_s.arg(QString::number(s.line), lineLabel(s.code, s.name), s.reason);
    });

    // Before writing, toWrite is the planned number; after it, written is what the import really
    // stored.
    switch (stage) {
    case ReportStage::Preview:
        out << u"Будет записано строк поставки: %1"_s.arg(r.toWrite);
        break;
    case ReportStage::TrialRun:
        out << u"Будет записано строк поставки: %1 (пробный прогон: ничего не записано)"_s.arg(r.toWrite);
        break;
    case ReportStage::Applied:
        out << u"Записано строк поставки: %1"_s.arg(r.written);
        break;
    }
    out << u"Цена не изменилась: %1"_s.arg(r.unchanged);
    out << u"Первая цена от этого поставщика: %1"_s.arg(r.newPrices);
    // The percent sign before the colon has no digit after it, so arg() leaves it in the text.
    out << u"Цена изменилась: %1, из них больше чем на %2 %: %3"_s.arg(r.changed)
               .arg(shell::formatNumber(kFlaggedChangePercent))
               .arg(r.flagged.size());
    appendList(out, r.flagged, listed, [](const FlaggedPrice &f) {
        // NaN marks a price before of 0, from which no percentage can be taken.
        const QString change = std::isnan(f.percent) ? u"было 0"_s : percentText(f.percent);
        return u"! строка %1: %2 (код %3): было %4%5, стало %6%7 (%8)"_s.arg(
            QString::number(f.line), f.product, QString::number(f.productCode), priceText(f.before),
            unitSuffix(f.unitBefore), priceText(f.after), unitSuffix(f.unitAfter), change);
    });
    if (r.olderThanCurrent > 0)
        out << u"У %1 продуктов уже есть поставка этого поставщика новее даты прайс-листа: их цена в калькуляции "
               u"не изменится."_s.arg(r.olderThanCurrent);
    if (!r.repeated.isEmpty()) {
        out << u"Продукт сопоставлен нескольким строкам: %1"_s.arg(r.repeated.size());
        appendList(out, r.repeated, listed, [](const RepeatedProduct &p) {
            return u"%1 (код %2): строки %3 — ценой станет строка %4"_s.arg(
                p.product, QString::number(p.productCode), numbersText(p.lines), QString::number(p.lines.last()));
        });
    }
    return out.join(u'\n') + u'\n';
}

} // namespace catalogue
