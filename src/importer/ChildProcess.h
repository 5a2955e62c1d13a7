#pragma once
// Runs a piece of work in a forked child and reads what it writes, with a limit on silence:
// a child that writes nothing for the given time is killed. Whatever the child does (hang,
// crash, abort), the caller gets an answer.

#include <QByteArray>
#include <QString>

#include <functional>

namespace importer {

struct ChildResult
{
    enum Status {
        Finished,    // exited on its own; see exitCode
        Stopped,     // the reader asked to stop; the child was killed
        Silent,      // wrote nothing for too long; killed
        Crashed,     // ended by a signal; see signal
        StartFailed, // no pipe or no fork; see error
    };
    Status status = StartFailed;
    int exitCode = 0;
    int signal = 0;
    QString error;
    // What the child wrote to its standard error and output (libraries' messages), cut at
    // a sensible size.
    QByteArray messages;
};

// `body` runs in the child with the write end of the data pipe; the child then exits.
// `onData` gets the bytes as they arrive; returning false stops the child.
ChildResult runInChild(const std::function<void(int dataFd)> &body, int silenceLimitMs,
                       const std::function<bool(const char *data, qsizetype size)> &onData);

} // namespace importer
