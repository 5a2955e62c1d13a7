#pragma once
// The daily work in batch, with the menu window's own code:
//   compose — a menu for a date and point of sale, saved as the window saves it;
//   export  — the saved menu's costing cards and menu workbooks, written as the window writes
//             them, into a folder of the user's choice, opening nothing;
//   list    — what the two commands can name: points of sale, recipe bases, saved menus.

#include "cli/CliCommand.h"

namespace cli {

Command composeCommand();
Command exportCommand();
Command listCommand();

int runCompose(const QStringList &args, Io &io);
int runExport(const QStringList &args, Io &io);
int runList(const QStringList &args, Io &io);

} // namespace cli
