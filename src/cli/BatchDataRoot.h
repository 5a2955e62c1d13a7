#pragma once
// What compose, export and list share: a data root opened as the program opens its own (same
// settings, same files in the same order, the same hold on the root, layout settings,
// menu-variant names), and the menu date and point of sale named on the command line.

#include "cli/CliCommand.h"
#include "shell/startup/Startup.h"

#include <QDate>
#include <QString>
#include <optional>

namespace data {
class PointOfSaleRepository;
}
namespace model {
class Composition;
}

namespace cli {

// Reads the settings, then holds and opens the data root `dataRoot` (a folder or a server URI)
// with their folder, file and table names, reads the menu-workbook layout and the menu-variant names. Nothing after a
// message on io.err.
std::optional<shell::StartupResult> openDataRootForBatch(const QString &dataRoot, Io &io);

// "DD.MM.YYYY"; nothing after a message on io.err.
std::optional<QDate> parseMenuDate(const QString &text, Io &io);

struct PointOfSale
{
    int position = 0; // 1-based, as the menu window's list counts
    int id = 0;       // ID of the points-of-sale row
    QString name;
};

// A point of sale by its position in the list ("2") or its exact name; nothing after a message
// on io.err that lists the points there are.
std::optional<PointOfSale> findPointOfSale(data::PointOfSaleRepository &pointsOfSale, const QString &point, Io &io);

// The menu a command works on: its date, its data root opened for batch work and its point
// of sale, from --date, the first positional and --real, in that order.
struct MenuTarget
{
    QDate date;
    PointOfSale point;
    shell::StartupResult opened;
};
std::optional<MenuTarget> openMenuTarget(const ParsedArgs &parsed, Io &io);

// One warning line on io.err for every product line of the menu that has no price, naming the
// dish, the product and why.
void warnOfNoPriceLines(const model::Composition &c, Io &io);

} // namespace cli
