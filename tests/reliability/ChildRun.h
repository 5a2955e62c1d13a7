#pragma once
// Work done in a second process: this test executable runs itself again with one test
// selected and an environment variable saying what to do. The child's test is named Child…,
// which keeps it out of the ctest list (tests/reliability/CMakeLists.txt); run by hand without
// its variable, it is skipped.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace reliability {

// Starts the test `testName` (Suite.Name) in a child process with `vars` added to its
// environment; the child's stdout and stderr stay separate.
inline std::unique_ptr<QProcess> startChildTest(const QString &testName, const QProcessEnvironment &vars)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(vars);
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=") + testName, QStringLiteral("--gtest_brief=1")});
    return p;
}

// Waits until the child's output holds `marker` (or it ends, or `ms` pass).
inline bool waitForOutput(QProcess &p, const QByteArray &marker, int ms, QByteArray *seen)
{
    QElapsedTimer t;
    t.start();
    while (!seen->contains(marker)) {
        if (p.state() == QProcess::NotRunning || t.elapsed() > ms)
            return false;
        p.waitForReadyRead(100);
        seen->append(p.readAllStandardOutput());
    }
    return true;
}

} // namespace reliability
