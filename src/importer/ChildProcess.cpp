/*
 * Starts a program and reads two pipes from it in a single poll loop: one brings the data of
 * descriptor 3, which goes to onData, the other brings standard output and error, which are
 * collected in messages. The order of setup matters: the pipe ends are moved out of the way of
 * 0..3, SpawnSetup maps them in the child, and the parent then closes its own write ends. The call
 * blocks until the child has been reaped, whether it ended by itself or was killed.
 */
#include "importer/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

using namespace Qt::StringLiterals;

namespace importer {

namespace {

// Output beyond the cap is still read and then dropped, so a talkative child does not block on a
// full pipe.
constexpr qsizetype kMessageCap = 64 * 1024;

// Setting -1 makes a repeated call harmless and, in runProgram(), marks a pipe as ended.
void closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Moves a descriptor above the standard ones and the data descriptor, so that the child's
// dup2 onto 0..3 never meets one of its own sources.
bool moveHigh(int &fd)
{
    if (fd > kChildDataFd)
        return true;
    // Takes the lowest free descriptor from 10 up, keeping close-on-exec. Without the move, a data
    // end numbered 1 would be overwritten by the child's dup2 onto standard output before it was
    // copied to 3.
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    fd = high;
    return fd >= 0;
}

// What the spawned child gets besides its arguments: descriptors 0..3 and default signals.
class SpawnSetup
{
public:
    // Records only the descriptor numbers, so both must stay open until posix_spawn has returned.
    // The copies made by dup2 are not close-on-exec and survive into the program.
    SpawnSetup(int dataFd, int msgFd)
    {
        ::posix_spawn_file_actions_init(&m_actions);
        ::posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_adddup2(&m_actions, msgFd, STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&m_actions, msgFd, STDERR_FILENO);
        ::posix_spawn_file_actions_adddup2(&m_actions, dataFd, kChildDataFd);
        ::posix_spawnattr_init(&m_attr);
        // The caller's threads may block or ignore signals; the child starts with none of that,
        // and a write to a closed pipe ends it.
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&m_attr, &none);
        ::posix_spawnattr_setsigdefault(&m_attr, &all);
        ::posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&m_actions);
        ::posix_spawnattr_destroy(&m_attr);
    }
    // A copy would make two destructors destroy the same posix objects.
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    const posix_spawn_file_actions_t *actions() const { return &m_actions; }
    const posix_spawnattr_t *attributes() const { return &m_attr; }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attr;
};

} // namespace

ChildResult runProgram(const QString &program, const QStringList &args, int silenceLimitMs,
                       const std::function<bool(const char *data, qsizetype size)> &onData)
{
    ChildResult result;
    const QByteArray programPath = QFile::encodeName(program);
    QList<QByteArray> argBytes{programPath};
    for (const QString &a : args)
        argBytes << QFile::encodeName(a);
    std::vector<char *> argv;
    // argv points into the byte arrays of argBytes, which must therefore stay alive and unchanged
    // until the spawn.
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Starting from -1 lets closeAll run whichever of the steps below failed.
    int dataPipe[2] = {-1, -1};
    int msgPipe[2] = {-1, -1};
    auto closeAll = [&] {
        for (int *fd : {&dataPipe[0], &dataPipe[1], &msgPipe[0], &msgPipe[1]})
            closeFd(*fd);
    };
    // All four ends are close-on-exec: the child gets its two only through SpawnSetup's dup2.
    if (::pipe2(dataPipe, O_CLOEXEC) != 0 || ::pipe2(msgPipe, O_CLOEXEC) != 0 || !moveHigh(dataPipe[1])
        || !moveHigh(msgPipe[1])) {
        // errno is read before closeAll, whose close calls may change it.
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        closeAll();
        return result;
    }
    pid_t pid = -1;
    {
        const SpawnSetup setup(dataPipe[1], msgPipe[1]);
        // posix_spawn returns the error number itself, so errno is not consulted.
        const int failed = ::posix_spawn(&pid, programPath.constData(), setup.actions(), setup.attributes(),
                                         argv.data(), environ);
        if (failed != 0) {
            result.error = program + u": "_s + QString::fromLocal8Bit(std::strerror(failed));
            closeAll();
            return result;
        }
    }
    // While the parent held a write end, read() would never return 0 and the end of the child's
    // output would go unnoticed.
    closeFd(dataPipe[1]);
    closeFd(msgPipe[1]);
    int dataFd = dataPipe[0];
    int msgFd = msgPipe[0];
    ::fcntl(dataFd, F_SETFL, ::fcntl(dataFd, F_GETFL) | O_NONBLOCK);
    ::fcntl(msgFd, F_SETFL, ::fcntl(msgFd, F_GETFL) | O_NONBLOCK);

    // The clock starts here, so the child's start-up time counts as silence too.
    QElapsedTimer sinceData;
    sinceData.start();
    bool stopped = false;
    bool silent = false;
    char buf[65536];
    while (dataFd >= 0 || msgFd >= 0) {
        // Rebuilt on every round, because either pipe may have ended in the meantime.
        pollfd fds[2];
        nfds_t n = 0;
        if (dataFd >= 0)
            fds[n++] = {dataFd, POLLIN, 0};
        if (msgFd >= 0)
            fds[n++] = {msgFd, POLLIN, 0};
        const qint64 left = silenceLimitMs - sinceData.elapsed();
        if (left <= 0 && dataFd >= 0) {
            silent = true;
            break;
        }
        // Waits a second at most. With a limit of 60000 ms, 10000 elapsed gives a wait of 1000,
        // and 59500 elapsed gives 500. The silence limit no longer applies once the data pipe has
        // ended.
        const int timeout = dataFd >= 0 ? static_cast<int>(qMin<qint64>(left, 1000)) : 1000;
        const int ready = ::poll(fds, n, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            result.error = QString::fromLocal8Bit(std::strerror(errno));
            // A failed poll also ends as Stopped, but with error filled in.
            stopped = true;
            break;
        }
        if (ready == 0) {
            // Messages alone do not keep a child alive; an ended child may leave the message
            // pipe open through a grandchild, so stop waiting for it after the data ended.
            if (dataFd < 0)
                break;
            continue;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // Settled before the inner loop, since closeFd() changes dataFd.
            const bool isData = fds[i].fd == dataFd;
            for (;;) {
                // Read until empty even after a hang-up: the pipe may still hold bytes, and only a
                // result of 0 is its end.
                const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    break; // EAGAIN: drained for now
                if (got == 0) {
                    closeFd(isData ? dataFd : msgFd);
                    break;
                }
                if (isData) {
                    if (!onData(buf, got)) {
                        stopped = true;
                        break;
                    }
                    // Our own time with the data is no silence of the child.
                    sinceData.restart();
                } else if (result.messages.size() < kMessageCap) {
                    result.messages.append(buf, qMin<qsizetype>(got, kMessageCap - result.messages.size()));
                }
            }
            if (stopped)
                break;
        }
        if (stopped)
            break;
    }
    // Closed before waiting, so a child that is still writing gets a broken pipe instead of
    // blocking for ever on a full one.
    closeFd(dataFd);
    closeFd(msgFd);

    int status = 0;
    if (stopped || silent) {
        ::kill(pid, SIGKILL);
        // Reaps the killed child so that no zombie stays behind; its exit status is not used.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.status = silent ? ChildResult::Silent : ChildResult::Stopped;
        return result;
    }
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        result.status = ChildResult::Crashed;
        result.signal = WTERMSIG(status);
    } else {
        result.status = ChildResult::Finished;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

} // namespace importer
