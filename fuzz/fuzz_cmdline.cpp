// The command lines: the desktop program's words (parseCommandLine, "/DIR:") and the argument
// parsing and dispatch of sebestoy-cli. The input is the command line, one word per line.
// sebestoy-cli's commands are stood in for by ones that only parse (with the options the real
// commands take), so that no input can make the fuzzer write files.
#include "FuzzSupport.h"

#include "cli/CliCommand.h"
#include "shell/startup/Startup.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QList<cli::CommandDef> &definitions()
{
    static const QList<cli::CommandDef> defs = {
        {u"init"_s, u"пустой корень"_s, QString(), {{u"КАТАЛОГ"_s, u"корень"_s}}, {}},
        {u"demo"_s, u"демо"_s, QString(), {{u"КАТАЛОГ"_s, u"корень"_s}}, {{u"offset"_s, u"K"_s, u"смещение"_s}}},
        {u"import"_s,
         u"импорт"_s,
         u"описание"_s,
         {{u"КАТАЛОГ_MDB"_s, u"папка"_s}, {u"КОРЕНЬ_ДАННЫХ"_s, u"корень"_s}},
         {{u"force"_s, QString(), u"заменить"_s},
          {u"offset"_s, u"K"_s, u"смещение"_s},
          {u"codepage"_s, u"N"_s, u"кодовая страница"_s},
          {u"main"_s, u"ФАЙЛ"_s, u"основная"_s},
          {u"products"_s, u"ФАЙЛ"_s, u"продукты"_s},
          {u"bl"_s, u"ФАЙЛ"_s, u"рецептуры"_s},
          {u"time-limit"_s, u"С"_s, u"предел"_s}}},
        {u"export"_s,
         u"экспорт"_s,
         QString(),
         {{u"КОРЕНЬ"_s, u"корень"_s}, {u"ПАПКА"_s, u"вывод"_s, false}},
         {{u"date"_s, u"ДАТА"_s, u"дата"_s}, {u"real"_s, u"ТОЧКА"_s, u"точка"_s}, {u"all"_s, QString(), u"все"_s}}},
    };
    return defs;
}

// The checks every successful parse must pass.
void checkParsed(const cli::CommandDef &def, const QStringList &args, const cli::ParsedArgs &p)
{
    FUZZ_CHECK(p.positionals.size() <= def.positionals.size(), "no more positionals than declared");
    if (!p.help) {
        for (qsizetype i = p.positionals.size(); i < def.positionals.size(); ++i)
            FUZZ_CHECK(!def.positionals[i].required, "every required positional given");
    }
    for (const auto &[name, value] : p.options) {
        const cli::OptionDef *found = nullptr;
        for (const cli::OptionDef &o : def.options)
            found = o.name == name ? &o : found;
        FUZZ_CHECK(found, "only declared options");
        FUZZ_CHECK(!found->valueName.isEmpty() || value.isEmpty(), "a flag has no value");
    }
    for (const QString &w : p.positionals)
        FUZZ_CHECK(args.contains(w), "positionals come from the words");
}

template <int N>
int stubRun(const QStringList &args, cli::Io &io)
{
    const cli::CommandDef &def = definitions().at(N);
    cli::ParsedArgs parsed;
    const int code = cli::parseOrExit(def, args, &parsed, io);
    FUZZ_CHECK(code == -1 || code == cli::ExitDone || code == cli::ExitUsage, "parse exit codes");
    if (code == -1)
        checkParsed(def, args, parsed);
    (void)cli::helpText(def);
    return code < 0 ? cli::ExitDone : code;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList words = fuzz::utf8Text(data, size).split(u'\n');

    // The desktop program: the last "/DIR:" word with a path wins; others change nothing.
    for (const QString &folder : {u"/opt/Себестой"_s, u"/"_s, u"/opt/prog/"_s}) {
        const std::optional<QString> root = shell::parseCommandLine(words, folder).dataRoot;
        bool anyDir = false;
        for (const QString &w : words)
            anyDir = anyDir || (w.size() > 5 && w.startsWith(u"/DIR:"_s, Qt::CaseInsensitive));
        FUZZ_CHECK(root.has_value() == anyDir, "a data root exactly from a /DIR: word");
        if (root) {
            FUZZ_CHECK(QDir::isAbsolutePath(*root), "the data root is absolute");
        }
    }

    // sebestoy-cli: the program name first, as the process gets it.
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    cli::Io io{out, err};
    const QList<cli::Command> commands = {
        {u"init"_s, u"init"_s, &stubRun<0>},
        {u"demo"_s, u"demo"_s, &stubRun<1>},
        {u"import"_s, u"import"_s, &stubRun<2>},
        {u"export"_s, u"export"_s, &stubRun<3>},
    };
    const int code = cli::dispatch(QStringList{u"sebestoy-cli"_s} + words, commands, io);
    FUZZ_CHECK(code == cli::ExitDone || code == cli::ExitUsage, "dispatch exit codes");
    FUZZ_CHECK(code == cli::ExitDone || !errText.isEmpty(), "a usage error is explained");
    for (const cli::CommandDef &def : definitions()) {
        cli::ParsedArgs parsed;
        QString error;
        if (cli::parseArgs(def, words, &parsed, &error))
            checkParsed(def, words, parsed);
        else
            FUZZ_CHECK(!error.isEmpty(), "a refusal says why");
    }
    return 0;
}
