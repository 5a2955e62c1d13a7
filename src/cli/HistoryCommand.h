#pragma once
// sebestoy-cli history: a product's delivery prices over time, or what a dish cost month by month
// over the last year, as CSV.

#include "cli/CliCommand.h"

namespace cli {

Command historyCommand();
int runHistory(const QStringList &args, Io &io);

} // namespace cli
