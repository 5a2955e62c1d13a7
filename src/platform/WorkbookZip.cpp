/*
 * Moves whole zip packages between a byte array and a list of entries, using libzip over memory
 * buffers instead of files on disk. Reading opens the bytes read-only, checks the declared size of
 * each part and then copies its data out. Writing registers the entries with an archive over a
 * growing buffer, lets zip_close produce the package and reads it back from that buffer. Both
 * directions return false on failure and fill in a message if the caller wants one.
 */
#include "platform/WorkbookZip.h"

#include <zip.h>

#include <memory>

namespace platform::workbookzip {

namespace {

// Guards against a damaged or hostile package claiming absurd sizes.
constexpr zip_uint64_t kMaxEntrySize = 256ull << 20;
// Limits the sum over the package: four parts of exactly 256 MiB pass, and one byte more fails.
constexpr zip_uint64_t kMaxTotalSize = 1024ull << 20;
// In bytes: a part of 1023 is stored, one of 1024 is deflated.
constexpr qsizetype kStoreBelow = 1024;

struct ZipCloser
{
    // A package opened for reading has nothing to write back, so it is discarded rather than
    // closed.
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct FileCloser
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

QString zipErrorText(zip_error_t *err)
{
    return QString::fromUtf8(zip_error_strerror(err));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// The list is cleared first, and a failure midway leaves in it the parts read until then, so use
// it only after true. entries must not be null; error may be.
bool readZip(const QByteArray &bytes, std::vector<Entry> *entries, QString *error)
{
    entries->clear();
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("файл пуст"));
        return false;
    }
    zip_error_t err;
    zip_error_init(&err);
    // The 0 before &err leaves the memory with the caller: libzip reads straight from bytes, which
    // must stay unchanged while the archive is open.
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src) {
        setError(error, zipErrorText(&err));
        zip_error_fini(&err);
        return false;
    }
    // Once the open succeeds the archive owns src and frees it with itself; after a failed open
    // src is still ours to free.
    std::unique_ptr<zip_t, ZipCloser> za(zip_open_from_source(src, ZIP_RDONLY, &err));
    if (!za) {
        zip_source_free(src);
        setError(error, QStringLiteral("файл не является книгой в формате OOXML (%1)").arg(zipErrorText(&err)));
        zip_error_fini(&err);
        return false;
    }
    zip_error_fini(&err);

    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    zip_uint64_t total = 0;
    entries->reserve(size_t(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE)) {
            setError(error, QStringLiteral("повреждён архив книги"));
            return false;
        }
        std::string name = st.name;
        if (!name.empty() && name.back() == '/')
            continue; // a folder entry carries no part
        // These are declared uncompressed sizes, checked before memory is allocated for them. With
        // 900 MiB already counted, a 200 MiB part passes the first test and fails the second.
        total += st.size;
        if (st.size > kMaxEntrySize || total > kMaxTotalSize) {
            setError(error, QStringLiteral("часть книги слишком велика: %1").arg(QString::fromStdString(name)));
            return false;
        }
        std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(za.get(), zip_uint64_t(i), 0));
        if (!f) {
            setError(error, QStringLiteral("не читается часть книги %1: %2")
                                .arg(QString::fromStdString(name), QString::fromUtf8(zip_strerror(za.get()))));
            return false;
        }
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        // An empty part skips the read. Otherwise a short read counts as damage, so uninitialised
        // bytes of data never reach the caller.
        zip_int64_t got = st.size ? zip_fread(f.get(), data.data(), st.size) : 0;
        if (got < 0 || zip_uint64_t(got) != st.size) {
            setError(error, QStringLiteral("повреждена часть книги %1").arg(QString::fromStdString(name)));
            return false;
        }
        while (!name.empty() && name.front() == '/')
            name.erase(name.begin());
        entries->push_back(Entry{std::move(name), std::move(data)});
    }
    return true;
}

// out is first touched after zip_close has succeeded; earlier failures leave its old content in
// place.
bool writeZip(const std::vector<Entry> &entries, QByteArray *out, QString *error, bool reproducible)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!src) {
        setError(error, zipErrorText(&err));
        zip_error_fini(&err);
        return false;
    }
    zip_t *za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    if (!za) {
        zip_source_free(src);
        setError(error, zipErrorText(&err));
        zip_error_fini(&err);
        return false;
    }
    zip_error_fini(&err);
    zip_source_keep(src); // the package stays readable after zip_close

    // Drops both references to the buffer: zip_discard the archive's, zip_source_free the one kept
    // above. It also fits a failed zip_close, which leaves the archive open.
    auto fail = [&](const QString &text) {
        setError(error, text);
        zip_discard(za);
        zip_source_free(src);
        return false;
    };

    for (const Entry &e : entries) {
        // The data is not copied here. libzip reads it during zip_close, so the entries must stay
        // alive and unchanged until then.
        zip_source_t *s = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        if (!s)
            return fail(QString::fromUtf8(zip_strerror(za)));
        // A repeated name replaces the earlier entry instead of failing. The archive owns s only
        // when the add succeeds, hence the free below.
        zip_int64_t idx = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(s);
            return fail(QString::fromUtf8(zip_strerror(za)));
        }
        // Small parts are stored: deflating them saves little and costs a compressor each.
        const zip_int32_t method = e.data.size() < kStoreBelow ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(za, zip_uint64_t(idx), method, 0) != 0)
            return fail(QString::fromUtf8(zip_strerror(za)));
        // 1 January 2000, 00:00 in DOS time.
        if (reproducible && zip_file_set_dostime(za, zip_uint64_t(idx), 0, (20 << 9) | (1 << 5) | 1, 0) != 0)
            return fail(QString::fromUtf8(zip_strerror(za)));
    }
    if (zip_close(za) != 0)
        return fail(QString::fromUtf8(zip_strerror(za)));

    bool ok = false;
    zip_stat_t st;
    zip_stat_init(&st);
    // The archive no longer exists here; the finished package is reachable only through the kept
    // reference to src.
    if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(src) == 0) {
        out->resize(qsizetype(st.size));
        zip_int64_t got = st.size ? zip_source_read(src, out->data(), st.size) : 0;
        ok = got >= 0 && zip_uint64_t(got) == st.size;
        zip_source_close(src);
    }
    zip_source_free(src);
    if (!ok) {
        out->clear();
        setError(error, QStringLiteral("не удалось собрать архив книги"));
    }
    return ok;
}

} // namespace platform::workbookzip
