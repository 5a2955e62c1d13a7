/*
 * Translates an error number into a Russian phrase for messages. Known numbers give string
 * literals, which stay valid for the whole run; others are formatted into a buffer that belongs to
 * the calling thread.
 */
#include "importer/ErrnoText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace importer {

const char *errnoText(int error)
{
    switch (error) {
    case ENOSPC: return "на диске нет места";
    case EDQUOT: return "исчерпана дисковая квота";
    case EFBIG: return "файл превысил допустимый размер";
    case EACCES:
    case EPERM: return "нет прав доступа";
    case EROFS: return "диск доступен только для чтения";
    case ENOENT: return "нет такого файла или папки";
    case ENOTDIR: return "часть пути — не папка";
    case EISDIR: return "это папка, а не файл";
    case EEXIST: return "такой файл или папка уже есть";
    case ENOTEMPTY: return "папка не пуста";
    case EBUSY: return "файл или папка заняты другой программой";
    case EXDEV: return "папки на разных дисках";
    case ENAMETOOLONG: return "слишком длинное имя";
    case ELOOP: return "в пути слишком много символических ссылок";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case ENOMEM: return "не хватает памяти";
    case EIO: return "ошибка ввода-вывода (сбой диска)";
    case EINVAL: return "файловая система не поддерживает эту операцию";
    // On Linux ENOTSUP has the same value as EOPNOTSUPP, so a separate case for it would not
    // compile.
    case ENOSYS:
    case EOPNOTSUPP: return "операция не поддерживается";
    case EMLINK: return "слишком много ссылок на файл";
    case ETXTBSY: return "файл занят";
    default: break;
    }
    // Rare numbers: the system's own words (thread-local buffer, so the result stays valid).
    thread_local char buffer[256];
    // The next unknown number on the same thread overwrites this text, so a caller that keeps it
    // must copy it. Anything beyond 255 bytes is cut off.
    std::snprintf(buffer, sizeof buffer, "системная ошибка %d: %s", error, std::strerror(error));
    return buffer;
}

} // namespace importer
