#pragma once
// What compose, export and list share: a data root opened as the program opens its own (same
// settings, same files in the same order, layout settings, menu-variant names), and the
// menu date and point of sale named on the command line.

#include "cli/CliCommand.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace data {
class DataStore;
class PointOfSaleRepository;
}

namespace cli {

// Reads the settings for `dataRoot`, checks and opens the three database files, reads the
// menu-workbook layout and the menu-variant names. Nothing after a message on io.err.
std::unique_ptr<data::DataStore> openDataRootForBatch(const QString &dataRoot, Io &io);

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
    std::unique_ptr<data::DataStore> store;
};
std::optional<MenuTarget> openMenuTarget(const ParsedArgs &parsed, Io &io);

} // namespace cli
