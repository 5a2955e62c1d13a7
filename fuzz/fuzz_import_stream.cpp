// The importer's side of the record stream from the Access reading process. The reading
// process is replaced (this file defines importer::mdbdump::run, so the real one is not
// linked): it writes the fuzzer's bytes instead of what libmdb read. The input is
// [u32 little-endian length of the first stream][the stream of the listing][the stream of
// the reading].
#include "ImportVisitor.h"

#include "importer/MdbDump.h"
#include "importer/MdbSource.h"

#include <unistd.h>

namespace {

const uint8_t *g_data = nullptr;
size_t g_probeSize = 0;
size_t g_readSize = 0;

void writeAll(int fd, const uint8_t *p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0)
            return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

} // namespace

namespace importer::mdbdump {

void run(const Request &request, int fd)
{
    if (request.probe)
        writeAll(fd, g_data, g_probeSize);
    else
        writeAll(fd, g_data + g_probeSize, g_readSize);
}

} // namespace importer::mdbdump

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    if (size < 4)
        return 0;
    const size_t first = (data[0] | (data[1] << 8) | (data[2] << 16) | (size_t(data[3]) << 24));
    data += 4;
    size -= 4;
    g_data = data;
    g_probeSize = first < size ? first : size;
    g_readSize = size - g_probeSize;

    const QString path = QStringLiteral("/nonexistent/fuzz.mdb");
    importer::MdbReadOptions options;
    options.silenceLimitMs = 5000;
    importer::MdbSource source(path, options);
    fuzz::readEverything(source, path);
    return 0;
}
