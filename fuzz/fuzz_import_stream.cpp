// The importer's side of the record stream from the Access reading process. The reading
// program is replaced (SEBESTOY_MDB_READER) by a script that writes the fuzzer's bytes instead
// of what libmdb read. The input is [u32 little-endian length of the first stream][the stream
// of the listing][the stream of the reading].
#include "ImportVisitor.h"

#include "importer/MdbSource.h"
#include "importer/ReaderProgram.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString workFile(const char *name)
{
    return workDir().filePath(QString::fromLatin1(name));
}

bool put(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
}

// Once: the script that writes `listing` when asked to probe and `reading` otherwise.
void setUpReader()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QByteArray script = "#!/bin/sh\ncase \" $* \" in *\" --probe \"*) exec cat '" + QFile::encodeName(workFile("listing"))
                              + "' >&3;; esac\nexec cat '" + QFile::encodeName(workFile("reading")) + "' >&3\n";
    QFile f(workFile("reader"));
    if (f.open(QIODevice::WriteOnly) && f.write(script) == script.size())
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(importer::kMdbReaderVariable, QFile::encodeName(workFile("reader")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    if (size < 4)
        return 0;
    const size_t first = (data[0] | (data[1] << 8) | (data[2] << 16) | (size_t(data[3]) << 24));
    data += 4;
    size -= 4;
    setUpReader();
    const size_t probeSize = first < size ? first : size;
    if (!put(workFile("listing"), data, probeSize) || !put(workFile("reading"), data + probeSize, size - probeSize))
        return 0;

    const QString path = QStringLiteral("/nonexistent/fuzz.mdb");
    importer::MdbReadOptions options;
    options.silenceLimitMs = 5000;
    importer::MdbSource source(path, options);
    fuzz::readEverything(source, path);
    return 0;
}
