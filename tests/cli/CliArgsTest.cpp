// The command frame: dispatch by the first word, option parsing, help and usage errors.
#include "cli/CliCommand.h"
#include "cli/DataRootCommands.h"
#include "cli/ServerCommands.h"
#include "fixtures/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the frame shared by the commands: choosing one by its first word, parsing options, and
// answering help requests and wrong usage. Most tests pass a word list through the dispatcher and
// look at the exit code and the two text streams; the last one calls the parser directly with a
// small definition of its own. A path inside a temporary folder serves as the data root and must
// still not exist afterwards, which shows that no command began its work.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// Puts the program name in front, because dispatch expects the full word list as a process
// receives it. Both streams are flushed before the return, as they are still alive when the result
// is handed back.
CliRun runCli(const QStringList &words)
{
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    cli::Io io{out, err};
    const QList<cli::Command> commands = {cli::initCommand(), cli::demoCommand(), cli::pushCommand(),
                                          cli::pullCommand(), cli::grantCommand()};
    r.code = cli::dispatch(QStringList{u"sebestoy-cli"_s} + words, commands, io);
    out.flush();
    err.flush();
    return r;
}

class CliArgs : public ::testing::Test
{
protected:
    // Each test starts from a reset process and gets its own temporary folder.
    void SetUp() override { testenv::resetProcess(); }
    QTemporaryDir tmp;
};

// Covers missing and surplus arguments, unknown options, a flag given a value, and offsets that
// are not a number or out of range, such as abc, -1 and 1000. For grant, either role option alone
// is not the problem; none, or both together, is.
TEST_F(CliArgs, UsageErrorsExitTwoAndCreateNothing)
{
    const QString dir = tmp.path() + u"/root"_s;
    const QList<QStringList> cases = {
        {},
        {u"frobnicate"_s, dir},
        {u"init"_s},
        {u"init"_s, dir, u"extra"_s},
        {u"init"_s, u"--bogus"_s, dir},
        {u"init"_s, u"-x"_s, dir},
        {u"init"_s, u"--help=1"_s, dir},
        {u"init"_s, u""_s},
        {u"demo"_s, dir, u"--offset"_s},
        {u"demo"_s, u"--offset"_s, u"abc"_s, dir},
        {u"demo"_s, u"--offset=1000"_s, dir},
        {u"demo"_s, u"--offset"_s, u"-1"_s, dir},
        // push and pull move between a folder and a server, grant works on a server only.
        {u"push"_s, dir, dir},
        {u"push"_s, u"postgresql://db/menu"_s, u"postgresql://db/other"_s},
        {u"pull"_s, dir, dir},
        {u"pull"_s, u"postgresql://db/menu"_s},
        {u"grant"_s, dir, u"kuhnya"_s, u"--economist"_s},
        {u"grant"_s, u"postgresql://db/menu"_s, u"kuhnya"_s},
        {u"grant"_s, u"postgresql://db/menu"_s, u"kuhnya"_s, u"--economist"_s, u"--kitchen"_s, u"1"_s},
        {u"grant"_s, u"postgresql://db/menu"_s, u" "_s, u"--economist"_s},
    };
    for (const QStringList &words : cases) {
        const CliRun r = runCli(words);
        EXPECT_EQ(r.code, cli::ExitUsage) << words.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << words.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << words.join(u' ').toStdString();
        // All cases use the same path, so one command that created the folder would make this fail
        // for its own case and for every later one.
        EXPECT_FALSE(QFileInfo::exists(dir)) << words.join(u' ').toStdString();
    }
}

TEST_F(CliArgs, UsageErrorsNameTheProblemInRussianAndPointToHelp)
{
    CliRun r = runCli({u"init"_s, u"--bogus"_s, tmp.path()});
    EXPECT_TRUE(r.err.contains(u"Неизвестный параметр: --bogus"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"sebestoy-cli init --help"_s)) << r.err.toStdString();

    r = runCli({u"init"_s});
    EXPECT_TRUE(r.err.contains(u"Не указан аргумент КАТАЛОГ"_s)) << r.err.toStdString();

    r = runCli({u"frobnicate"_s});
    EXPECT_TRUE(r.err.contains(u"Неизвестная команда: frobnicate"_s)) << r.err.toStdString();
    // A mistyped command also gets the names of the available ones.
    EXPECT_TRUE(r.err.contains(u"init"_s) && r.err.contains(u"demo"_s)) << r.err.toStdString();
}

// One case gives init a valid folder and then -h. Help must win even after a complete argument
// list, or the folder would be created.
TEST_F(CliArgs, HelpOfEveryCommandExitsZeroWithoutTouchingAnything)
{
    const QString dir = tmp.path() + u"/root"_s;
    const QList<std::pair<QStringList, QString>> cases = {
        {{u"--help"_s}, u"Команды:"_s},
        {{u"-h"_s}, u"Команды:"_s},
        {{u"init"_s, u"--help"_s}, u"Использование: sebestoy-cli init"_s},
        {{u"init"_s, dir, u"-h"_s}, u"Использование: sebestoy-cli init"_s},
        {{u"demo"_s, u"--help"_s}, u"--offset K"_s},
        {{u"push"_s, u"--help"_s}, u"Использование: sebestoy-cli push КОРЕНЬ_ДАННЫХ АДРЕС"_s},
        {{u"pull"_s, u"--help"_s}, u"Использование: sebestoy-cli pull АДРЕС КОРЕНЬ_ДАННЫХ"_s},
        {{u"grant"_s, u"--help"_s}, u"--kitchen ТОЧКА"_s},
    };
    for (const auto &[words, expected] : cases) {
        const CliRun r = runCli(words);
        EXPECT_EQ(r.code, cli::ExitDone) << words.join(u' ').toStdString();
        EXPECT_TRUE(r.out.contains(expected)) << r.out.toStdString();
        // Requested help is a normal result, so it goes to standard output; for wrong usage the
        // streams are the other way round.
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST(CliParser, KeepsTheOrderOfOptionsAndTheirForms)
{
    // An option with an empty value name, here replace, is a flag and takes no value; variant and
    // dish need one.
    const cli::CommandDef def{u"compose"_s, u"s"_s, {}, {{u"ROOT"_s, u""_s}},
                                {{u"variant"_s, u"NAME"_s, u""_s}, {u"dish"_s, u"D"_s, u""_s},
                                 {u"replace"_s, u""_s, u""_s}}};
    cli::ParsedArgs p;
    QString error;
    // Mixes both ways to give a value, "--variant A" and "--dish=x". The bare "--" ends the
    // options, so "-root" after it is taken as the positional argument in spite of its dash.
    ASSERT_TRUE(cli::parseArgs(def,
                               {u"--variant"_s, u"A"_s, u"--dish=x"_s, u"--replace"_s, u"--variant"_s, u"B"_s,
                                u"--dish"_s, u"y"_s, u"--"_s, u"-root"_s},
                               &p, &error))
        << error.toStdString();
    // Options stay in one list in the order typed, with repeats kept. Compose depends on this,
    // since a --dish belongs to the --variant before it: here x goes with A and y with B.
    const QList<std::pair<QString, QString>> expected = {
        {u"variant"_s, u"A"_s}, {u"dish"_s, u"x"_s}, {u"replace"_s, u""_s}, {u"variant"_s, u"B"_s}, {u"dish"_s, u"y"_s}};
    EXPECT_EQ(p.options, expected);
    EXPECT_EQ(p.positionals, QStringList{u"-root"_s});
    // For a repeated option value() gives the last one, while values() gives them all in order.
    EXPECT_EQ(p.value(u"variant"_s), u"B"_s);
    EXPECT_EQ(p.values(u"dish"_s), (QStringList{u"x"_s, u"y"_s}));
    EXPECT_TRUE(p.isSet(u"replace"_s));
    EXPECT_FALSE(p.isSet(u"missing"_s));

    // The required positional is supplied, so the value given to the flag is the only reason left
    // to refuse.
    EXPECT_FALSE(cli::parseArgs(def, {u"r"_s, u"--replace=yes"_s}, &p, &error));
    EXPECT_TRUE(error.contains(u"--replace"_s));
}

} // namespace
