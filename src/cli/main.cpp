// sebestoy-cli: the command line of Себестой. Thin: each subcommand lives in a library.
#include "cli/BatchCommands.h"
#include "cli/CliCommand.h"
#include "cli/CliPaths.h"
#include "cli/DataRootCommands.h"
#include "cli/HistoryCommand.h"
#include "cli/PricesCommand.h"
#include "cli/ServerCommands.h"
#include "importer/ImportCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Comes before the commands are built and dispatched, so that what it sets up is in place for
    // them.
    cli::applyConfigDirFromEnvironment();

    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::Io io{out, err};

    // dispatch gets its commands from this list alone: a new subcommand has to be entered here to
    // be reachable.
    const QList<cli::Command> commands = {
        cli::initCommand(),
        cli::demoCommand(),
        importer::importCommand(),
        cli::composeCommand(),
        cli::exportCommand(),
        cli::listCommand(),
        cli::pricesCommand(),
        cli::historyCommand(),
        cli::pushCommand(),
        cli::pullCommand(),
        cli::grantCommand(),
    };
    // The argument list still starts with the program name; the result becomes the exit code.
    return cli::dispatch(QCoreApplication::arguments(), commands, io);
}
