// Not a fuzzer: writes the seeds of fuzz_import_stream. Run on Access files
// (SEBESTOY_STREAM_SEEDS=<folder> fuzz_stream_seeds a.mdb b.mdb ...), it reads each file the
// way the importer's reading process does and stores both streams, the listing and the
// reading of every table, in the input format of fuzz_import_stream.
#include "FuzzSupport.h"

#include "importer/MdbDump.h"
#include "importer/MdbStream.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <unistd.h>

namespace {

QByteArray streamOf(const importer::mdbdump::Request &request)
{
    QTemporaryFile f;
    if (!f.open())
        return {};
    importer::mdbdump::run(request, f.handle());
    f.seek(0);
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace importer::stream;
    fuzz::ensureApplication();
    const QByteArray folder = qgetenv("SEBESTOY_STREAM_SEEDS");
    if (folder.isEmpty())
        return 0;
    QTemporaryFile mdb;
    if (!mdb.open())
        return 0;
    mdb.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    mdb.flush();

    importer::mdbdump::Request request;
    request.path = QFile::encodeName(mdb.fileName()).toStdString();
    request.probe = true;
    const QByteArray probe = streamOf(request);

    // The tables the listing names, read with the code page it chose.
    RecordSplitter splitter;
    splitter.append(probe.constData(), size_t(probe.size()));
    std::string payload;
    request.probe = false;
    while (splitter.next(&payload)) {
        Decoder d(payload.data(), payload.size());
        const uint8_t tag = d.u8();
        if (tag == TagFile) {
            d.u8();
            d.u16();
            request.codePage = d.u16();
        } else if (tag == TagTable) {
            request.tables.push_back(d.i32());
        }
    }
    const QByteArray read = streamOf(request);

    QByteArray seed(4, '\0');
    const quint32 n = quint32(probe.size());
    for (int i = 0; i < 4; ++i)
        seed[i] = char((n >> (8 * i)) & 0xff);
    seed += probe + read;
    const QString name = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(16));
    QFile out(QDir(QString::fromLocal8Bit(folder)).filePath(name));
    if (out.open(QIODevice::WriteOnly))
        out.write(seed);
    std::fprintf(stderr, "stream seed %s: %lld bytes\n", qPrintable(name), static_cast<long long>(seed.size()));
    return 0;
}
