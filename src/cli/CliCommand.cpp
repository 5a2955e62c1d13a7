/*
 * Turns a command line into either a running command or a message with an exit code. dispatch
 * picks the command by the first word after the program and hands it the rest; the command
 * describes itself in a CommandDef and calls parseOrExit, which fills ParsedArgs through parseArgs
 * or ends with the help text or a usage error. The same CommandDef drives both parsing and help,
 * so an option added there is accepted and documented at once. Nothing is kept between calls:
 * state travels in ParsedArgs, and text goes to the streams in Io.
 */
#include "cli/CliCommand.h"

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Matches the whole name, without dashes and with case; abbreviations are not accepted. The
// pointer leads into def.options, so it is good only while `def` lives unchanged.
const OptionDef *findOption(const CommandDef &def, const QString &name)
{
    for (const OptionDef &o : def.options) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

// Required arguments stand bare and optional ones in square brackets; options are only hinted at,
// since helpText lists them in full.
QString usageLine(const CommandDef &def)
{
    QString line = programName() + u' ' + def.name;
    if (!def.options.isEmpty())
        line += u" [ПАРАМЕТРЫ]"_s;
    for (const ArgumentDef &p : def.positionals)
        line += p.required ? u' ' + p.name : u" ["_s + p.name + u']';
    return line;
}

// Two columns: the term padded to a common width, then its description.
QString table(const QList<std::pair<QString, QString>> &rows)
{
    // The first pass finds the longest term, the second pads to it, so the width has to be
    // complete before any row is written.
    qsizetype width = 0;
    for (const auto &[term, text] : rows)
        width = qMax(width, term.size());
    QString result;
    for (const auto &[term, text] : rows)
        result += u"  "_s + term.leftJustified(width) + u"  "_s + text + u'\n';
    return result;
}

QString commandList(const QList<Command> &commands)
{
    QList<std::pair<QString, QString>> rows;
    for (const Command &c : commands)
        rows.append({c.name, c.summary});
    return u"Использование: %1 КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n"_s.arg(programName()) + table(rows)
        + u"\nСправка по команде: %1 КОМАНДА --help\n"_s.arg(programName());
}

} // namespace

QString programName()
{
    return u"sebestoy-cli"_s;
}

int dispatch(const QStringList &arguments, const QList<Command> &commands, Io &io)
{
    // value(1) gives an empty string when the list is too short, so a missing word and an empty
    // one ("") both end as "no command".
    const QString word = arguments.value(1);
    if (word.isEmpty()) {
        io.err << u"Не указана команда.\n\n"_s << commandList(commands);
        io.err.flush();
        return ExitUsage;
    }
    if (word == u"--help"_s || word == u"-h"_s || word == u"help"_s) {
        io.out << commandList(commands);
        io.out.flush();
        return ExitDone;
    }
    for (const Command &c : commands) {
        if (c.name == word) {
            // mid(2) drops the program and the command word. Both streams are flushed after the
            // run, so a command that returns early need not flush its own output.
            const int code = c.run(arguments.mid(2), io);
            io.out.flush();
            io.err.flush();
            return code;
        }
    }
    io.err << u"Неизвестная команда: %1\n\n"_s.arg(word) << commandList(commands);
    io.err.flush();
    return ExitUsage;
}

bool ParsedArgs::isSet(const QString &name) const
{
    for (const auto &o : options) {
        if (o.first == name)
            return true;
    }
    return false;
}

// Searches from the end so that a repeated option is decided by its last use: "--offset 1 --offset
// 2" gives "2". A flag is stored with an empty value, so for a given flag this returns that empty
// string and not `defaultValue`; ask isSet instead.
QString ParsedArgs::value(const QString &name, const QString &defaultValue) const
{
    for (qsizetype i = options.size() - 1; i >= 0; --i) {
        if (options[i].first == name)
            return options[i].second;
    }
    return defaultValue;
}

QStringList ParsedArgs::values(const QString &name) const
{
    QStringList result;
    for (const auto &o : options) {
        if (o.first == name)
            result.append(o.second);
    }
    return result;
}

bool parseArgs(const CommandDef &def, const QStringList &args, ParsedArgs *parsed, QString *error)
{
    *parsed = ParsedArgs();
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args[i];
        // Only the first "--" is swallowed. Later words, a second "--" included, are positionals
        // even when they begin with a dash.
        if (!optionsEnded && word == u"--"_s) {
            optionsEnded = true;
            continue;
        }
        // Parsing goes on after a help request, so an unknown option elsewhere on the line is
        // still an error and wins over the help.
        if (!optionsEnded && (word == u"-h"_s || word == u"--help"_s)) {
            parsed->help = true;
            continue;
        }
        if (!optionsEnded && word.startsWith(u"--"_s)) {
            const qsizetype eq = word.indexOf(u'=');
            // For "--real=2" eq is 6, so four characters from index 2 give "real". Without "=" the
            // length -1 takes the rest of the word.
            const QString name = word.mid(2, eq < 0 ? -1 : eq - 2);
            const OptionDef *o = findOption(def, name);
            if (!o) {
                *error = u"Неизвестный параметр: --%1"_s.arg(name);
                return false;
            }
            if (o->valueName.isEmpty()) {
                if (eq >= 0) {
                    *error = u"Параметр --%1 не принимает значения."_s.arg(name);
                    return false;
                }
                parsed->options.append({name, QString()});
                continue;
            }
            QString value;
            if (eq >= 0) {
                // Splits at the first "=" only: the value may contain more of them, and "--name="
                // gives an empty value that still counts as set.
                value = word.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                // The next word is taken whatever it looks like, and ++i keeps the loop from
                // reading it again. Thus "--offset -5" reaches the command's own range check
                // instead of failing here as an unknown option.
                value = args[++i];
            } else {
                *error = u"Для параметра --%1 не указано значение (%2)."_s.arg(name, o->valueName);
                return false;
            }
            parsed->options.append({name, value});
            continue;
        }
        // A lone "-" has size 1 and passes as a positional; longer words such as "-x" are refused,
        // as -h is the only short option.
        if (!optionsEnded && word.size() > 1 && word.startsWith(u'-')) {
            *error = u"Неизвестный параметр: %1"_s.arg(word);
            return false;
        }
        if (parsed->positionals.size() >= def.positionals.size()) {
            *error = u"Лишний аргумент: %1"_s.arg(word);
            return false;
        }
        parsed->positionals.append(word);
    }
    // Help has to be possible without the required arguments, so this comes before the check for
    // missing ones.
    if (parsed->help)
        return true;
    // Positionals fill from the left, so whatever is missing is the tail of the definition,
    // starting at the number already given.
    for (qsizetype i = parsed->positionals.size(); i < def.positionals.size(); ++i) {
        if (def.positionals[i].required) {
            *error = u"Не указан аргумент %1."_s.arg(def.positionals[i].name);
            return false;
        }
    }
    return true;
}

QString helpText(const CommandDef &def)
{
    QString text = u"Использование: "_s + usageLine(def) + u"\n\n"_s + def.summary + u'\n';
    if (!def.description.isEmpty())
        text += u'\n' + def.description + u'\n';
    if (!def.positionals.isEmpty()) {
        QList<std::pair<QString, QString>> rows;
        for (const ArgumentDef &p : def.positionals)
            rows.append({p.name, p.description});
        text += u"\nАргументы:\n"_s + table(rows);
    }
    QList<std::pair<QString, QString>> rows;
    for (const OptionDef &o : def.options)
        rows.append({u"--"_s + o.name + (o.valueName.isEmpty() ? QString() : u' ' + o.valueName), o.description});
    rows.append({u"-h, --help"_s, u"показать эту справку"_s});
    text += u"\nПараметры:\n"_s + table(rows);
    text += u"\nКоды выхода: 0 — сделано, 1 — отказ (ничего не изменено), 2 — ошибка вызова.\n"_s;
    return text;
}

int usageError(const QString &command, const QString &message, Io &io)
{
    io.err << message << u'\n'
           << u"Справка: %1 %2 --help\n"_s.arg(programName(), command);
    io.err.flush();
    return ExitUsage;
}

// Tests presence, not content: "--date=" passes here, and the empty value is left to whoever reads
// it. Stops at the first missing name, so one run reports one omission.
int requireOptions(const CommandDef &def, const ParsedArgs &parsed, const QStringList &names, Io &io)
{
    for (const QString &name : names) {
        if (!parsed.isSet(name))
            return usageError(def.name, QStringLiteral("Не указан параметр --%1.").arg(name), io);
    }
    return -1;
}

// -1 lies outside the exit codes 0 to 2, so callers test `code >= 0` to learn whether to return.
int parseOrExit(const CommandDef &def, const QStringList &args, ParsedArgs *parsed, Io &io)
{
    QString error;
    if (!parseArgs(def, args, parsed, &error))
        return usageError(def.name, error, io);
    if (parsed->help) {
        io.out << helpText(def);
        io.out.flush();
        return ExitDone;
    }
    return -1;
}

} // namespace cli
