// The built sebestoy-cli as a user runs it: exit codes and Russian messages on the streams.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts the built program as a child process and judges it by exit code and output. runBinary
// gives each call the test's own settings folder and a Russian locale, so the user's settings
// folder is not the one named. The calls in the test depend on their order: demo builds the root
// that init then refuses to touch.
struct Result
{
    int code = -1;
    QString out;
    QString err;
};

Result runBinary(const QStringList &args, const QString &configDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"SEBESTOY_CONFIG_DIR"_s, configDir);
    env.insert(u"LC_ALL"_s, u"ru_RU.UTF-8"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SEBESTOY_CLI_PATH), args);
    // A child that fails to start or runs past two minutes gives the default Result, whose code of
    // -1 matches none of the expected codes 0, 1 and 2.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    Result r;
    // After a crash exitCode() means nothing, so a crash also becomes -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(CliProcess, DemoThenRefusalThenUsageErrorWithTheirExitCodes)
{
    QTemporaryDir tmp;
    const QString config = tmp.path() + u"/config"_s;
    const QString root = tmp.path() + u"/демо"_s;

    Result r = runBinary({u"demo"_s, root}, config);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Создан демонстрационный корень данных"_s)) << r.out.toStdString();
    for (const QString &f : {u"db101.sqlite"_s, u"db011.sqlite"_s, u"bl_base.sqlite"_s})
        EXPECT_TRUE(QFileInfo(root + u"/DB/"_s + f).isFile()) << f.toStdString();
    for (const QString &f : {u"calc.xltx"_s, u"menucalc.xltx"_s})
        EXPECT_TRUE(QFileInfo(root + u"/Шаблоны/"_s + f).isFile()) << f.toStdString();

    // Demo left all databases and templates in place, so init has nothing to add.
    r = runBinary({u"init"_s, root}, config);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"уже создан"_s) && r.err.contains(u"Ничего не изменено"_s)) << r.err.toStdString();

    r = runBinary({}, config);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(u"Не указана команда"_s)) << r.err.toStdString();

    r = runBinary({u"demo"_s, u"--help"_s}, config);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(u"Использование: sebestoy-cli demo"_s)) << r.out.toStdString();

    // The command line never wrote to the settings store it reads.
    EXPECT_FALSE(QFileInfo::exists(config + u"/Меновар/Меновар.ini"_s));
}

} // namespace
