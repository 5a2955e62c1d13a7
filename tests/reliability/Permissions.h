#pragma once
// File permissions that hold for the test process too. Tests often run as root (containers),
// and root's CAP_DAC_OVERRIDE writes through any mode bits; for as long as this object lives
// the calling thread gives up that capability (and CAP_DAC_READ_SEARCH), so a file or folder
// made read-only is read-only for it. For an ordinary user nothing changes.

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace reliability {

class ScopedFilePermissions
{
public:
    ScopedFilePermissions()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~ScopedFilePermissions()
    {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    ScopedFilePermissions(const ScopedFilePermissions &) = delete;
    ScopedFilePermissions &operator=(const ScopedFilePermissions &) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

inline constexpr QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
inline constexpr QFile::Permissions kReadOnlyFolder = kReadOnlyFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
inline constexpr QFile::Permissions kWritableFile = kReadOnlyFile | QFile::WriteOwner;
inline constexpr QFile::Permissions kWritableFolder = kReadOnlyFolder | QFile::WriteOwner;

} // namespace reliability
