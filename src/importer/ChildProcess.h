#pragma once
// Runs a program in a child process and reads what it writes to its descriptor 3, with a limit
// on silence: a child that writes nothing there for the given time is killed. Whatever the
// child does (hang, crash, abort), the caller gets an answer.
//
// The child is started with posix_spawn (fork and exec in one), never a bare fork: the caller
// may have other threads, and a forked copy of a threaded process can wait forever on a lock
// (malloc, iconv) that another thread held at the moment of the fork.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace importer {

struct ChildResult
{
    enum Status {
        Finished,    // exited on its own; see exitCode
        Stopped,     // the reader asked to stop; the child was killed
        Silent,      // wrote nothing for too long; killed
        Crashed,     // ended by a signal; see signal
        StartFailed, // no pipe, or the program could not be started; see error
    };
    Status status = StartFailed;
    int exitCode = 0;
    int signal = 0;
    QString error;
    // What the child wrote to its standard error and output (libraries' messages), cut at
    // a sensible size.
    QByteArray messages;
};

// The descriptor on which the child writes its data.
constexpr int kChildDataFd = 3;

// Starts `program` (a path, not looked up in PATH) with `args`, each one argument as it is (no
// shell). The child's standard output and error go to ChildResult::messages, its standard
// input is /dev/null. `onData` gets the bytes of descriptor 3 as they arrive; returning false
// stops the child.
ChildResult runProgram(const QString &program, const QStringList &args, int silenceLimitMs,
                       const std::function<bool(const char *data, qsizetype size)> &onData);

} // namespace importer
