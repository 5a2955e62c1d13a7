// `cmake --install` of this build into an empty prefix, looked at as a desktop and a user see
// it: every file in its place, the desktop entry and the AppStream metadata accepted by their
// validators, the manual page naming every command and option, and the installed sebestoy-cli
// writing the installed templates into a new data root.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The SEBESTOY_ macros must be defined by the build as string literals, since QStringLiteral
// accepts nothing else.
const QString kAppId = QStringLiteral(SEBESTOY_APP_ID);

// What a child process left behind. A code of -1 stands for a process that did not exit normally,
// so comparing the code with 0 also catches crashes and time-outs.
struct Outcome
{
    bool finished = false;
    int code = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects both streams separately. The variables in extra are laid
// over the inherited environment and win where a name occurs in both.
Outcome run(const QString &program, const QStringList &args, const QProcessEnvironment &extra = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    r.finished = p.waitForFinished(120000);
    // After 120 seconds the process is killed. The second wait lets Qt collect its end, which then
    // counts as a crash and gives code -1 below.
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// GoogleTest builds a new fixture for each test, so each one gets its own complete installation
// and settings directory, both deleted afterwards. That is why a test may change or remove
// installed files without disturbing the others.
class Installed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid());
        // The prefix given here overrides the one chosen when the build was configured, so nothing
        // depends on that setting. If the installation fails, the fatal assertion keeps the test
        // body from running.
        const Outcome r = run(QStringLiteral(SEBESTOY_CMAKE_COMMAND),
                          {u"--install"_s, QStringLiteral(SEBESTOY_BINARY_DIR), u"--prefix"_s, prefix.path()});
        ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    }

    QString path(const QString &relative) const { return prefix.path() + u'/' + relative; }
    QString desktopEntry() const { return path(u"share/applications/"_s + kAppId + u".desktop"_s); }
    QString metainfo() const { return path(u"share/metainfo/"_s + kAppId + u".metainfo.xml"_s); }
    QString cli() const { return path(u"bin/sebestoy-cli"_s); }

    // Runs the installed sebestoy-cli with settings of its own.
    Outcome runCli(const QStringList &args) const
    {
        // All calls within one test share this settings directory, so a later command sees what an
        // earlier one stored there.
        QProcessEnvironment env;
        env.insert(u"SEBESTOY_CONFIG_DIR"_s, settings.path());
        return run(cli(), args, env);
    }

    // The text of an installed manual page.
    QString manualPage(const QString &name) const
    {
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded here and the caller has to check for an empty page.
        const Outcome r = run(u"gzip"_s, {u"-dc"_s, path(u"share/man/man1/"_s + name + u".1.gz"_s)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out;
    }

    // Empty when the program is not on the PATH; the tests that need an outside validator or man
    // then skip themselves.
    static QString tool(const QString &name) { return QStandardPaths::findExecutable(name); }

    QTemporaryDir prefix;
    QTemporaryDir settings;
};

TEST_F(Installed, EveryFileLiesUnderThePrefixWhereTheDesktopLooksForIt)
{
    const QStringList expected = {
        u"bin/sebestoy"_s,
        u"bin/sebestoy-cli"_s,
        u"lib/sebestoy/sebestoy-mdb-reader"_s,
        u"share/sebestoy/templates/calc.xltx"_s,
        u"share/sebestoy/templates/menucalc.xltx"_s,
        u"share/applications/"_s + kAppId + u".desktop"_s,
        u"share/metainfo/"_s + kAppId + u".metainfo.xml"_s,
        u"share/icons/hicolor/scalable/apps/"_s + kAppId + u".svg"_s,
        u"share/icons/hicolor/48x48/apps/"_s + kAppId + u".png"_s,
        u"share/icons/hicolor/256x256/apps/"_s + kAppId + u".png"_s,
        u"share/man/man1/sebestoy.1.gz"_s,
        u"share/man/man1/sebestoy-cli.1.gz"_s,
        u"share/doc/sebestoy/copyright"_s,
        u"share/doc/sebestoy/changelog.gz"_s,
    };
    // The whole tree is compared, so a file too many fails just like a missing one, and a newly
    // installed file has to be added to the list above. Both lists are sorted because the iterator
    // promises no order.
    QStringList found;
    QDirIterator it(prefix.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(prefix.path()).relativeFilePath(it.next());
    found.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(found, sorted) << "installed: " << found.join(u", "_s).toStdString();

    for (const QString &program : {u"bin/sebestoy"_s, u"bin/sebestoy-cli"_s, u"lib/sebestoy/sebestoy-mdb-reader"_s})
        EXPECT_TRUE(QFileInfo(path(program)).isExecutable()) << program.toStdString();
    for (const QString &name : {u"calc.xltx"_s, u"menucalc.xltx"_s})
        EXPECT_EQ(contents(path(u"share/sebestoy/templates/"_s + name)),
                  contents(QStringLiteral(SEBESTOY_TEMPLATES_DIR) + u'/' + name))
            << name.toStdString();
    for (int size : {48, 256}) {
        // One arg call fills both places of %1, so 48 gives 48x48.
        const QString icon = path(u"share/icons/hicolor/%1x%1/apps/"_s.arg(size) + kAppId + u".png"_s);
        EXPECT_EQ(QImageReader(icon).size(), QSize(size, size)) << icon.toStdString();
    }
    EXPECT_TRUE(contents(path(u"share/icons/hicolor/scalable/apps/"_s + kAppId + u".svg"_s)).contains("<svg"));
    const QByteArray entry = contents(desktopEntry());
    // The line end is part of each match, so the value must be complete: Exec=sebestoy-cli would
    // not pass for Exec=sebestoy.
    for (const char *line : {"Name=Себестой\n", "Exec=sebestoy\n", "Categories=Office;Finance;\n"})
        EXPECT_TRUE(entry.contains(line)) << line;
    EXPECT_TRUE(entry.contains("\nIcon=" + kAppId.toUtf8() + "\n"));
}

TEST_F(Installed, DesktopEntryPassesDesktopFileValidate)
{
    const QString validator = tool(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils; scripts/install-deps)";
    const Outcome r = run(validator, {desktopEntry()});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    // It reports warnings and hints without failing; there are to be none.
    EXPECT_EQ(r.out + r.err, QString()) << r.out.toStdString() << r.err.toStdString();
}

TEST_F(Installed, MetainfoPassesAppstreamValidate)
{
    const QString appstreamcli = tool(u"appstreamcli"_s);
    if (appstreamcli.isEmpty())
        GTEST_SKIP() << "appstreamcli is not installed (appstream; scripts/install-deps)";
    // Without network access the result depends on the file alone and not on whether its links can
    // be reached.
    const Outcome r = run(appstreamcli, {u"validate"_s, u"--no-net"_s, u"--pedantic"_s, metainfo()});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Validation was successful."_s)) << "nothing, not even a pedantic note: "
                                                                  << r.out.toStdString();
}

// Takes the commands from the general help and the options from each command's own help, then
// looks for them in the manual page. A command or option added to the help therefore fails here
// until the page names it.
TEST_F(Installed, ManualPageNamesEveryCommandAndOptionOfTheHelp)
{
    const Outcome help = runCli({u"--help"_s});
    ASSERT_EQ(help.code, 0) << help.err.toStdString();
    // "Команды:" and then one command a line, up to the empty line.
    const QString commandList = help.out.section(u"Команды:\n"_s, 1).section(u"\n\n"_s, 0, 0);
    QStringList commands;
    // The first word of a line is the command: "  list ..." gives list.
    for (const QString &line : commandList.split(u'\n', Qt::SkipEmptyParts))
        commands << line.trimmed().section(u' ', 0, 0);
    // Guards the loop below: if the heading changed and nothing were parsed, the test would
    // otherwise pass without checking a single command.
    ASSERT_GE(commands.size(), 6) << help.out.toStdString();

    // In the roff source a minus is "\-": the page as text, with its minus signs plain.
    const QString page = manualPage(u"sebestoy-cli"_s).replace(u"\\-"_s, u"-"_s);
    ASSERT_FALSE(page.isEmpty());
    // The look-behind keeps a match from starting inside a word or a longer run of minus signs.
    // The match ends at the first character that is neither a small letter nor a minus, so
    // --name=VALUE gives --name.
    static const QRegularExpression option(u"(?<![\\w-])--[a-z][a-z-]*"_s);
    for (const QString &command : commands) {
        // The command has to occur twice over: in a written-out call and after the .BI macro,
        // which sets its arguments alternately in bold and italic.
        EXPECT_TRUE(page.contains(u"sebestoy-cli "_s + command) && page.contains(u".BI "_s + command))
            << "command " << command.toStdString();
        const Outcome commandHelp = runCli({command, u"--help"_s});
        ASSERT_EQ(commandHelp.code, 0) << command.toStdString() << commandHelp.err.toStdString();
        // Everything after the heading; without the heading this is empty, and the assertion below
        // stops the test.
        const QString options = commandHelp.out.section(u"Параметры:\n"_s, 1);
        ASSERT_FALSE(options.isEmpty()) << command.toStdString();
        for (auto m = option.globalMatch(options); m.hasNext();) {
            const QString name = m.next().captured();
            EXPECT_TRUE(page.contains(name)) << command.toStdString() << " " << name.toStdString();
        }
    }
}

TEST_F(Installed, ManualPagesFormatWithoutWarnings)
{
    const QString man = tool(u"man"_s);
    if (man.isEmpty())
        GTEST_SKIP() << "man is not installed (man-db)";
    QProcessEnvironment env;
    // A fixed locale and width keep the formatting independent of the terminal and language the
    // tests run under.
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    env.insert(u"MANROFFSEQ"_s, QString());
    env.insert(u"MANWIDTH"_s, u"80"_s);
    for (const QString &name : {u"sebestoy"_s, u"sebestoy-cli"_s}) {
        // With -l the argument is a file to format, so a page of the same name elsewhere on the
        // system cannot be picked up instead.
        const Outcome r = run(man, {u"--warnings"_s, u"-E"_s, u"UTF-8"_s, u"-l"_s,
                                path(u"share/man/man1/"_s + name + u".1.gz"_s)},
                          env);
        EXPECT_EQ(r.code, 0) << name.toStdString() << r.err.toStdString();
        // Formatting warnings go to the error stream and need not change the exit code, so the
        // stream itself must be empty.
        EXPECT_EQ(r.err, QString()) << name.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(u"sebestoy"_s)) << name.toStdString();
    }
}

TEST_F(Installed, TheInstalledCliPutsTheInstalledTemplatesIntoANewRoot)
{
    QTemporaryDir roots;
    const Outcome demo = runCli({u"demo"_s, roots.filePath(u"demo"_s)});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    // Compared with the installed copies, not the source ones: this root is to be filled from the
    // prefix.
    for (const QString &name : {u"calc.xltx"_s, u"menucalc.xltx"_s})
        EXPECT_EQ(contents(roots.filePath(u"demo/Шаблоны/"_s + name)), contents(path(u"share/sebestoy/templates/"_s + name)))
            << name.toStdString();
    const Outcome list = runCli({u"list"_s, roots.filePath(u"demo"_s)});
    EXPECT_EQ(list.code, 0) << list.err.toStdString();
    // The name comes from the demo data, so list must have read the root that demo has just
    // written.
    EXPECT_TRUE(list.out.contains(u"Столовая № 1"_s)) << list.out.toStdString();

    // A site's own card template in place of the shipped one goes into the next new root; the
    // template that was left alone still comes from the program.
    const QByteArray siteCard = contents(path(u"share/sebestoy/templates/menucalc.xltx"_s)) + "site";
    {
        // The block closes the file, and so flushes it, before init runs. The new content is the
        // other template plus "site", which equals neither shipped file and so shows which copy
        // was taken.
        QFile f(path(u"share/sebestoy/templates/calc.xltx"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(siteCard);
    }
    // With the installed file gone, the copy in the next root has to come from somewhere other
    // than the prefix's template directory. The content for the site's card was read from this
    // file, so the removal must come after that.
    ASSERT_TRUE(QFile::remove(path(u"share/sebestoy/templates/menucalc.xltx"_s)));
    const Outcome init = runCli({u"init"_s, roots.filePath(u"empty"_s)});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    EXPECT_EQ(contents(roots.filePath(u"empty/Шаблоны/calc.xltx"_s)), siteCard);
    EXPECT_EQ(contents(roots.filePath(u"empty/Шаблоны/menucalc.xltx"_s)),
              contents(QStringLiteral(SEBESTOY_TEMPLATES_DIR) + u"/menucalc.xltx"_s));
}

} // namespace
