#pragma once
// Who works on a data root. The program and the commands that read or change its data hold the
// data root folder shared while they run; the import, which replaces the database folder, holds
// it exclusively. The lock is an advisory lock on the folder itself (flock): nothing is written
// into the data root, and the lock ends with the process however the process ends.

#include "shell/Result.h"

#include <QString>

#include <memory>

namespace shell {

class DataRootLock
{
public:
    enum class Mode { Shared, Exclusive };
    enum class Outcome {
        Held,        // the lock is ours
        Busy,        // another holder stands in the way
        Unsupported, // the folder cannot be locked here (no such folder, a file system without
                     // locks): nothing tells of other holders
    };

    DataRootLock() = default;
    ~DataRootLock();
    DataRootLock(const DataRootLock &) = delete;
    DataRootLock &operator=(const DataRootLock &) = delete;

    // Never waits. A lock held before is let go first.
    Outcome tryLock(const QString &folder, Mode mode);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The hold of the program and of the commands on their data root, kept as long as the lock
// object lives. An error, naming the folder, while an import is replacing its databases.
Result<std::unique_ptr<DataRootLock>> holdDataRoot(const QString &dataRoot);

} // namespace shell
