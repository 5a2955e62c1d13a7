/*
 * Prepares what a batch command needs before it can work on a menu: a valid date, an opened data
 * root and a point of sale that exists. openMenuTarget runs these steps in turn and hands the
 * results on together, the opened data root included. A failed step returns an empty optional,
 * with the reason sent to io.err, so the caller only has to stop. Warnings about lines without a
 * price go to the same stream.
 */
#include "cli/BatchDataRoot.h"

#include "cli/CliPaths.h"
#include "cli/MessageText.h"
#include "cli/ServerCommands.h"
#include "menu/NoPriceLines.h"
#include "menu/PointsOfSale.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Numbers from 1, as findPointOfSale accepts them, so a number taken from this list names the same
// point.
QString pointList(const QStringList &names)
{
    QString text;
    for (qsizetype i = 0; i < names.size(); ++i)
        text += u"  %1  %2\n"_s.arg(i + 1).arg(names[i]);
    return text;
}

} // namespace

std::optional<shell::StartupResult> openDataRootForBatch(const QString &dataRoot, Io &io)
{
    auto settings = std::make_unique<shell::SettingsStore>();
    const data::DataRoot root = dataRootAt(*settings, dataRoot);
    // A URI is never repeated in a message before its password has been refused.
    if (root.isServer() && !checkServerUri(root, io))
        return std::nullopt;
    if (!root.isServer() && !QFileInfo(root.folder).isDir()) {
        io.err << u"Ошибка: корень данных не найден: %1\n"_s.arg(QDir::toNativeSeparators(root.folder));
        return std::nullopt;
    }
    // The program's own opening: each file checked (the reason named), then opened in order.
    auto opened = shell::openDataRoot(std::move(settings), root);
    if (!opened) {
        io.err << u"Ошибка: "_s << opened.error().text << u'\n'
               << u"Ошибка: базы данных корня %1 не открыты.\n"_s.arg(QDir::toNativeSeparators(root.location()));
        return std::nullopt;
    }
    return std::move(opened.value());
}

std::optional<QDate> parseMenuDate(const QString &text, Io &io)
{
    // A date that does not exist, such as 31.02.2026, is refused like a wrongly written one.
    const QDate date = QDate::fromString(text.trimmed(), u"dd.MM.yyyy"_s);
    if (!date.isValid()) {
        io.err << u"Ошибка: неверная дата «%1»: нужна дата вида ДД.ММ.ГГГГ, например 05.03.2026.\n"_s.arg(text);
        return std::nullopt;
    }
    return date;
}

std::optional<PointOfSale> findPointOfSale(data::PointOfSaleRepository &pointsOfSale, const QString &point, Io &io)
{
    const auto read = menu::pointOfSaleNames(pointsOfSale);
    if (!read) {
        io.err << u"Ошибка: "_s << read.error().text << u'\n';
        return std::nullopt;
    }
    const QStringList &names = *read;
    if (names.isEmpty()) {
        io.err << u"Ошибка: нет точек реализации. Перед работой необходимо их добавить.\n"_s;
        return std::nullopt;
    }
    // A whole number is taken as a position, never as a name, even when a point's name is made of
    // digits. With three points, 2 picks names[1], while 0 and 4 are refused and the list is
    // shown.
    bool isNumber = false;
    const int number = point.trimmed().toInt(&isNumber);
    int position = 0;
    if (isNumber) {
        if (number < 1 || number > names.size()) {
            io.err << u"Ошибка: нет точки реализации с номером %1. Точки реализации:\n"_s.arg(point) << pointList(names);
            return std::nullopt;
        }
        position = number;
    } else {
        // indexOf gives -1 for an unknown name, so 0 after the addition means not found. The match
        // is exact, case and spaces included.
        position = int(names.indexOf(point)) + 1;
        if (position == 0) {
            io.err << u"Ошибка: нет точки реализации «%1». Точки реализации:\n"_s.arg(point) << pointList(names);
            return std::nullopt;
        }
    }
    const auto id = menu::pointOfSaleIdAt(pointsOfSale, position);
    if (!id) {
        io.err << u"Ошибка: "_s << id.error().text << u'\n';
        return std::nullopt;
    }
    return PointOfSale{position, *id, names[position - 1]};
}

std::optional<MenuTarget> openMenuTarget(const ParsedArgs &parsed, Io &io)
{
    // The date is checked first, so a mistyped one is reported without opening the databases.
    const std::optional<QDate> date = parseMenuDate(parsed.value(u"date"_s), io);
    if (!date)
        return std::nullopt;
    std::optional<shell::StartupResult> opened = openDataRootForBatch(parsed.positionals.value(0), io);
    if (!opened)
        return std::nullopt;
    const std::optional<PointOfSale> point
        = findPointOfSale(opened->store->pointsOfSale(), parsed.value(u"real"_s), io);
    if (!point)
        return std::nullopt;
    return MenuTarget{*date, *point, std::move(*opened)};
}

// Only warns: the composition is not changed and nothing is returned that could stop the command.
void warnOfNoPriceLines(const model::Composition &c, Io &io)
{
    for (const menu::NoPriceLine &line : menu::noPriceLines(c))
        io.err << messageText(u"Калькуляция"_s, menu::noPriceWarning(line), platform::Icon::Warning);
}

} // namespace cli
