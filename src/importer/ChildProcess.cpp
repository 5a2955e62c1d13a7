#include "importer/ChildProcess.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace importer {

namespace {

constexpr qsizetype kMessageCap = 64 * 1024;

void closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

[[noreturn]] void childMain(const std::function<void(int)> &body, int dataFd, int msgFd)
{
    // A crash of the reading library must not leave core files in the user's folder.
    struct rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGPIPE, SIG_DFL);
    // Libraries write to both standard streams; all of it goes to the message pipe so that
    // the data pipe carries only our records.
    ::dup2(msgFd, STDOUT_FILENO);
    ::dup2(msgFd, STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull >= 0)
        ::dup2(devNull, STDIN_FILENO);
    body(dataFd);
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

} // namespace

ChildResult runInChild(const std::function<void(int dataFd)> &body, int silenceLimitMs,
                       const std::function<bool(const char *data, qsizetype size)> &onData)
{
    ChildResult result;
    int dataPipe[2] = {-1, -1};
    int msgPipe[2] = {-1, -1};
    if (::pipe2(dataPipe, O_CLOEXEC) != 0 || ::pipe2(msgPipe, O_CLOEXEC) != 0) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        closeFd(dataPipe[0]);
        closeFd(dataPipe[1]);
        return result;
    }
    // Buffered output of ours must not be written twice by the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        for (int *fd : {&dataPipe[0], &dataPipe[1], &msgPipe[0], &msgPipe[1]})
            closeFd(*fd);
        return result;
    }
    if (pid == 0) {
        ::close(dataPipe[0]);
        ::close(msgPipe[0]);
        childMain(body, dataPipe[1], msgPipe[1]);
    }
    closeFd(dataPipe[1]);
    closeFd(msgPipe[1]);
    int dataFd = dataPipe[0];
    int msgFd = msgPipe[0];
    ::fcntl(dataFd, F_SETFL, ::fcntl(dataFd, F_GETFL) | O_NONBLOCK);
    ::fcntl(msgFd, F_SETFL, ::fcntl(msgFd, F_GETFL) | O_NONBLOCK);

    QElapsedTimer sinceData;
    sinceData.start();
    bool stopped = false;
    bool silent = false;
    char buf[65536];
    while (dataFd >= 0 || msgFd >= 0) {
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
        const int timeout = dataFd >= 0 ? static_cast<int>(qMin<qint64>(left, 1000)) : 1000;
        const int ready = ::poll(fds, n, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            result.error = QString::fromLocal8Bit(std::strerror(errno));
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
            const bool isData = fds[i].fd == dataFd;
            for (;;) {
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
    closeFd(dataFd);
    closeFd(msgFd);

    int status = 0;
    if (stopped || silent) {
        ::kill(pid, SIGKILL);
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
