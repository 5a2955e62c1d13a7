#pragma once
// The frame every subcommand of sebestoy-cli plugs into: exit codes, the output streams, a
// small argument parser with Russian messages and help texts, and the dispatch by the first
// word of the command line.
//
// A subcommand is a `Command` (name, one-line summary, run function). main.cpp lists them;
// the run function gets the words after the command's name and returns an exit code.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <utility>

namespace cli {

enum ExitCode : int {
    ExitDone = 0,    // done
    ExitRefused = 1, // refused: bad input or an error, nothing changed
    ExitUsage = 2,   // the command line itself is wrong
};

// Where a command writes: results on `out`, messages and errors on `err`.
struct Io
{
    QTextStream &out;
    QTextStream &err;
};

using RunFn = int (*)(const QStringList &args, Io &io);

struct Command
{
    QString name;
    QString summary; // one line for the list of commands
    RunFn run = nullptr;
};

// The program's name in messages and help texts.
QString programName();

// Runs the command named by arguments[1] (arguments[0] is the program) with the remaining
// words. No command, "--help" or "-h" alone: the list of commands (exit 2 without a command,
// 0 for help). An unknown command: exit 2.
int dispatch(const QStringList &arguments, const QList<Command> &commands, Io &io);

// --- argument parsing for one command -------------------------------------------------------

struct OptionDef
{
    QString name;        // without the leading "--"
    QString valueName;   // empty: a flag without a value
    QString description; // one line of help
};

struct ArgumentDef
{
    QString name;        // shown in the usage line, e.g. "КАТАЛОГ"
    QString description;
    bool required = true;
};

struct CommandDef
{
    QString name;        // the command word, e.g. "init"
    QString summary;     // first line of the help text
    QString description; // further paragraphs of the help text (may be empty)
    QList<ArgumentDef> positionals;
    QList<OptionDef> options; // --help / -h is always there
};

// Earlier name of CommandDef, still used by the import command.
using CommandSpec = CommandDef;

struct ParsedArgs
{
    QStringList positionals;
    // Options in the order given, so a command may depend on their order.
    QList<std::pair<QString, QString>> options;
    bool help = false;

    bool isSet(const QString &name) const;
    // The last value given for the option, or `defaultValue`.
    QString value(const QString &name, const QString &defaultValue = QString()) const;
    QStringList values(const QString &name) const;
};

// Parses `args` (the words after the command's name). "--name value", "--name=value", flags,
// positionals, "--" ends the options. On a usage error returns false with a Russian message.
bool parseArgs(const CommandDef &def, const QStringList &args, ParsedArgs *parsed, QString *error);

QString helpText(const CommandDef &def);

// Parses and handles --help and usage errors. Returns -1 when the command should go on with
// `parsed`, otherwise the exit code to return (0 after the help text, 2 after a usage error).
int parseOrExit(const CommandDef &def, const QStringList &args, ParsedArgs *parsed, Io &io);

// Writes a usage error of `command` with the hint to its help; returns ExitUsage.
int usageError(const QString &command, const QString &message, Io &io);

// A usage error (ExitUsage) for the first of `names` that was not given; -1 when all were.
int requireOptions(const CommandDef &def, const ParsedArgs &parsed, const QStringList &names, Io &io);

} // namespace cli
