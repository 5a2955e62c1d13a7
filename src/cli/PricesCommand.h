#pragma once
// sebestoy-cli prices: a supplier's price list (.xlsx or .csv) read into delivery rows, with the
// report of matched and unmatched lines and of the prices that changed.

#include "cli/CliCommand.h"

namespace cli {

Command pricesCommand();
int runPrices(const QStringList &args, Io &io);

} // namespace cli
