/*
 * Takes a non-blocking flock on a folder and keeps it through an open descriptor. Closing that
 * descriptor, by release() or the destructor, ends the lock.
 */
#include "shell/DataRootLock.h"

#include <QDir>
#include <QFile>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace shell {

DataRootLock::~DataRootLock()
{
    release();
}

void DataRootLock::release()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes with the descriptor
#endif
    m_fd = -1;
}

DataRootLock::Outcome DataRootLock::tryLock(const QString &folder, Mode mode)
{
    // Our own old descriptor would otherwise conflict with the new one when changing mode.
    release();
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Outcome::Unsupported;
    int rc = 0;
    do {
        rc = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, since close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Outcome::Busy : Outcome::Unsupported;
    }
    m_fd = fd;
    return Outcome::Held;
#else
    Q_UNUSED(folder);
    Q_UNUSED(mode);
    return Outcome::Unsupported;
#endif
}

Result<std::unique_ptr<DataRootLock>> holdDataRoot(const QString &dataRoot)
{
    auto lock = std::make_unique<DataRootLock>();
    // Only Busy is an error. An Unsupported folder still yields a lock object, so success does not
    // imply isHeld().
    if (lock->tryLock(dataRoot, DataRootLock::Mode::Shared) == DataRootLock::Outcome::Busy)
        return Error(u"Идёт импорт данных в корень данных %1. Дождитесь его окончания и повторите."_s.arg(
                         QDir::toNativeSeparators(dataRoot)),
                     dataRoot);
    return lock;
}

} // namespace shell
