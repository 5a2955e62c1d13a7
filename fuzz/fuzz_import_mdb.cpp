// A damaged Access file through the whole reader: libmdb runs in the reading process under its
// limit on silence; the importer decodes what comes back. Whatever the bytes, the importer gets
// tables or a message naming the file, and never hangs or crashes.
#include "ImportVisitor.h"

#include "importer/MdbSource.h"
#include "importer/ReaderProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    // The fuzzers lie in a folder of their own, not beside the reading program.
    if (qEnvironmentVariableIsEmpty(importer::kMdbReaderVariable))
        qputenv(importer::kMdbReaderVariable, SEBESTOY_MDB_READER_PATH);
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.mdb"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    importer::MdbReadOptions options;
    options.silenceLimitMs = 3000;
    importer::MdbSource source(path, options);
    fuzz::readEverything(source, QDir::toNativeSeparators(path));
    return 0;
}
