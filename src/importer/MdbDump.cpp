/*
 * Reads one Access database through libmdb and sends it to a file descriptor as a stream of tagged
 * records. A run checks the raw header, settles the text code page for a Jet 3 file, reopens the
 * file with matching converters, then sends a file record, table descriptions when probing, the
 * rows of the requested tables and a closing record. A failure puts a failure message in the
 * stream and ends the run without the closing record. All records pass through one buffer. Row
 * fields are offsets into the handle's current page buffer, so a row has to be used up before the
 * next page is read.
 */
#include "importer/MdbDump.h"

#include "importer/CodePage.h"
#include "importer/ErrnoText.h"
#include "importer/MdbStream.h"

// In C++ mdbtools.h needs glib.h included before it.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace importer::mdbdump {

namespace {

using namespace importer::stream;

constexpr int kOffsetMask = 0x1fff;  // row offsets carry flags in their top bits
constexpr size_t kFlushAt = 1 << 16; // bytes buffered before they go to the pipe
// The limit is tested between rows and between tables, so the row that crosses it still counts
// whole and the total may end somewhat above 1048576.
constexpr uint64_t kSampleEnough = 1 << 20; // high bytes that settle the code page
constexpr size_t kListedEnough = 100000;    // table names taken from a list table

// Collects encoded records in memory and writes them out in blocks. Anything left in the buffer at
// the end needs a last flush, which run() does.
class Output
{
public:
    explicit Output(int fd) : m_fd(fd) {}

    Encoder &enc() { return m_enc; }

    // Meant to be called between records, after end(), because flush() empties the encoder's
    // buffer.
    void flushIfFull()
    {
        if (m_enc.buffer().size() >= kFlushAt)
            flush();
    }

    void flush()
    {
        const std::string &b = m_enc.buffer();
        size_t done = 0;
        // A pipe may take fewer bytes than offered, so the loop goes on from `done` until the
        // whole buffer is out. A signal that interrupts the write before any byte is taken just
        // repeats it.
        while (done < b.size()) {
            const ssize_t n = ::write(m_fd, b.data() + done, b.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // _exit ends the process on the spot, without destructors or exit handlers: with no
            // reader left there is nothing to finish.
            if (n <= 0)
                _exit(3); // the importer has gone away
            done += static_cast<size_t>(n);
        }
        m_enc.clear();
    }

    // Called once per row looked at: a long pass that writes little still shows it is alive.
    void tick()
    {
        if (++m_ticks % 4096 != 0)
            return;
        // With records waiting, flushing them is sign enough. An empty buffer, as during sampling,
        // needs a record of its own. nextRow() ticks before dump() begins the row's record, so
        // this one cannot land inside another.
        if (m_enc.buffer().empty()) {
            m_enc.begin(TagAlive);
            m_enc.end();
        }
        flush();
    }

    // The text stays in the buffer until a later flush, so a caller may return right after a
    // failure message and leave the sending to run().
    void message(Tag tag, std::string_view text)
    {
        m_enc.begin(tag);
        m_enc.str(text);
        m_enc.end();
    }

private:
    int m_fd;
    Encoder m_enc;
    uint64_t m_ticks = 0;
};

std::string charsetOf(int codePage)
{
    return "CP" + std::to_string(codePage);
}

// Asks iconv itself by opening a converter and closing it again. The upper bound also keeps the
// number within the 16 bits the file record has for it.
bool codePageSupported(int codePage)
{
    if (codePage <= 0 || codePage > 65535)
        return false;
    iconv_t cd = iconv_open("UTF-8", charsetOf(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

bool isJet3(const MdbHandle *mdb)
{
    return mdb->f->jet_version == MDB_VER_JET3;
}

// Replaces the converters libmdb chose from the environment by ours, for this handle only.
bool setConverters(MdbHandle *mdb, const std::string &fileCharset)
{
    // mdb_open has already opened a pair of converters, so they are closed before the fields are
    // overwritten; otherwise they would leak.
    mdb_iconv_close(mdb);
    mdb->iconv_in = iconv_open("UTF-8", fileCharset.c_str());
    mdb->iconv_out = iconv_open(fileCharset.c_str(), "UTF-8");
    return mdb->iconv_in != reinterpret_cast<iconv_t>(-1) && mdb->iconv_out != reinterpret_cast<iconv_t>(-1);
}

// Owns the libmdb handle and closes it at the end of the scope. It is handed on by pointer,
// because a copy would close the same handle a second time.
struct Handle
{
    MdbHandle *mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

// Opens the file and reads its catalog, with text converted from UTF-16 (Jet 4 and later), from
// `jet3CodePage`, or byte for byte (`rawJet3`, to look at Jet 3 text before choosing).
bool openHandle(const std::string &path, int jet3CodePage, bool rawJet3, Handle *h, Output &out)
{
    h->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!h->mdb) {
        out.message(TagFailure, "файл не открывается как база Access");
        return false;
    }
    std::string charset;
    if (!isJet3(h->mdb))
        charset = "UTF-16LE";
    else if (rawJet3)
        charset = "ISO-8859-1"; // byte for byte, to look at the text before choosing
    else
        charset = charsetOf(jet3CodePage);
    // This has to come before the catalog is read: libmdb converts the table names while reading
    // it, and names read with the wrong converter would stay wrong.
    if (!setConverters(h->mdb, charset)) {
        out.message(TagFailure, "кодовая страница " + std::to_string(jet3CodePage) + " не поддерживается");
        return false;
    }
    if (!mdb_read_catalog(h->mdb, MDB_ANY)) {
        out.message(TagFailure, "не читается каталог таблиц: файл повреждён или это не база Access");
        return false;
    }
    return true;
}

// Positions come from the request as well as from loops over the catalog, so the range is checked
// here and callers test for nullptr.
MdbCatalogEntry *catalogEntry(MdbHandle *mdb, int pos)
{
    if (pos < 0 || static_cast<unsigned>(pos) >= mdb->num_catalog || !mdb->catalog)
        return nullptr;
    return static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, pos));
}

// The index is not checked: `i` must be below num_cols, and TableReader::open() refuses a table
// whose column array is shorter than that.
MdbColumn *column(MdbTableDef *t, unsigned i)
{
    return static_cast<MdbColumn *>(g_ptr_array_index(t->columns, i));
}

// UTF-8 of ISO-8859-1 back to the bytes.
std::string latin1Bytes(const char *utf8)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8); *p; ++p) {
        // ISO-8859-1 bytes from 0x80 up become two UTF-8 bytes led by C2 or C3. The byte CF, for
        // example, arrives as C3 8F: the low two bits of C3 give C0, the low six bits of 8F give
        // 0F, together CF again. ASCII passes unchanged.
        if ((*p == 0xC2 || *p == 0xC3) && (p[1] & 0xC0) == 0x80) {
            out.push_back(static_cast<char>(((*p & 0x03) << 6) | (p[1] & 0x3F)));
            ++p;
        } else {
            out.push_back(static_cast<char>(*p));
        }
    }
    return out;
}

// `utf8` in the single-byte `charset`; empty when it has no such characters.
std::string encodeTo(const std::string &utf8, const std::string &charset)
{
    iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    // A single-byte charset never needs more bytes than the UTF-8 it came from, so this size is
    // enough and iconv cannot run out of room.
    std::string out(utf8.size() + 1, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    char *o = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0)
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

// Folds ASCII letters alone and ignores the locale. Bytes from 0x80 up must match exactly, so
// Cyrillic names that differ in case are different names here.
bool equalAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i]))
            return false;
    }
    return true;
}

// Reads a memo or OLE value: inline, on one other page, or along a chain of pages. The length
// stands in the low three bytes of the value's header, its kind in the top byte.
bool readLongValue(MdbHandle *mdb, const unsigned char *field, int fieldLen, uint64_t fileSize, std::string *out)
{
    out->clear();
    // A field without any bytes is an empty value and succeeds; one too short to hold the header
    // is damaged.
    if (fieldLen < MDB_MEMO_OVERHEAD)
        return fieldLen == 0;
    // For example, a header of 0x40000123 gives kind 0x40, one other page, and length 0x123, which
    // is 291 bytes.
    const uint32_t head = static_cast<uint32_t>(mdb_get_int32(const_cast<unsigned char *>(field), 0));
    const uint32_t length = head & 0x00ffffff;
    const uint32_t kind = head >> 24;
    if (kind & 0x80) {
        // An inline value takes whatever the field holds after the header; the stated length is
        // not consulted.
        out->assign(reinterpret_cast<const char *>(field) + MDB_MEMO_OVERHEAD, fieldLen - MDB_MEMO_OVERHEAD);
        return true;
    }
    // A value cannot be longer than its file. Testing this first keeps a damaged header from
    // driving the reserve below.
    if (length > fileSize)
        return false;
    const ssize_t pgSize = mdb->fmt->pg_size;
    int pgRow = static_cast<int>(mdb_get_int32(const_cast<unsigned char *>(field), 4));
    const bool onePage = (kind & 0x40) != 0;
    if (!onePage && kind != 0)
        return false;
    out->reserve(length);
    while (out->size() < length) {
        void *buf = nullptr;
        int start = 0;
        size_t len = 0;
        // A zero pointer marks the end of the chain. Meeting it here means the chain stopped
        // before the stated length, so the value fails instead of coming back cut short. libmdb
        // reads the other page into its alternate buffer, which leaves the row in pg_buf intact.
        if (pgRow == 0 || mdb_find_pg_row(mdb, pgRow, &buf, &start, &len) != 0)
            return false;
        start &= kOffsetMask;
        if (start + static_cast<ssize_t>(len) > pgSize)
            return false;
        const char *row = static_cast<const char *>(buf) + start;
        if (onePage) {
            if (len < length)
                return false;
            out->assign(row, length);
            return true;
        }
        // Each piece of a chain starts with the four-byte pointer to the next one. Refusing a
        // piece without data means every pass adds at least one byte, so even a chain that loops
        // back on itself ends once the length is reached.
        if (len <= 4)
            return false;
        const size_t take = std::min<size_t>(len - 4, length - out->size());
        out->append(row + 4, take);
        pgRow = static_cast<int>(mdb_get_int32(const_cast<char *>(row), 0));
    }
    return true;
}

std::string decodeText(MdbHandle *mdb, const char *src, size_t len)
{
    if (len == 0)
        return {};
    // Each source byte gives at most three UTF-8 bytes (compressed unicode doubles first).
    std::string out(len * 3 + 16, '\0');
    // The converters set in openHandle() decide the result. A conversion that yields nothing or
    // fails gives an empty string, not an error.
    const int n = mdb_unicode2ascii(mdb, src, len, out.data(), out.size() - 1);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// A single as the shortest decimal that reads back to the same single: what Access shows
// (1.1, not 1.10000002384).
double singleAsDecimal(float f)
{
    char buf[64];
    // to_chars without a precision writes the shortest text that identifies the float, and reading
    // that text as a double gives the nearest double to the decimal. If either step fails, the
    // plain widened value is used.
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = static_cast<double>(f);
    if (written.ec == std::errc()) {
        double parsed = 0;
        const auto read = std::from_chars(buf, written.ptr, parsed);
        if (read.ec == std::errc())
            d = parsed;
    }
    return d;
}

// Types not listed become KindOther, which isStoredType() treats as not stored, so value() sends
// ValueSkipped for them. A type added here also needs a case in value().
uint8_t columnKind(int libmdbType)
{
    switch (libmdbType) {
    case MDB_BOOL: return KindBoolean;
    case MDB_BYTE: return KindByte;
    case MDB_INT: return KindInteger;
    case MDB_LONGINT: return KindLongInteger;
    case MDB_MONEY: return KindCurrency;
    case MDB_FLOAT: return KindSingle;
    case MDB_DOUBLE: return KindDouble;
    case MDB_DATETIME: return KindDateTime;
    case MDB_BINARY: return KindBinary;
    case MDB_TEXT: return KindText;
    case MDB_OLE: return KindOle;
    case MDB_MEMO: return KindMemo;
    case MDB_REPID: return KindGuid;
    case MDB_NUMERIC: return KindDecimal;
    default: return KindOther;
    }
}

// Recognises a calculated column by its "Expression" property. describe() flags such columns and
// dump() sends ValueSkipped in their place.
bool isCalculated(const MdbColumn *col)
{
    return col->props && mdb_col_get_prop(col, "Expression") != nullptr;
}

bool isStoredType(int type)
{
    return columnKind(type) != KindOther;
}

// Works on a handle and an output it does not own; both must outlive it. Its methods share the
// handle's page buffer, so reading another page in pg_buf makes the fields of the current row
// invalid.
struct TableReader
{
    MdbHandle *mdb;
    uint64_t fileSize;
    Output &out;

    // Reads the header and columns of a table; nullptr when they cannot be read.
    MdbTableDef *open(MdbCatalogEntry *e)
    {
        MdbTableDef *t = mdb_read_table(e);
        if (!t)
            return nullptr;
        // The caller owns the returned definition and frees it with mdb_free_tabledef; a half-read
        // one is freed here.
        if (!mdb_read_columns(t) || !t->columns || t->columns->len < t->num_cols) {
            mdb_free_tabledef(t);
            return nullptr;
        }
        return t;
    }

    int64_t lastAutoNumber(MdbTableDef *t)
    {
        bool any = false;
        for (unsigned i = 0; i < t->num_cols; ++i)
            any = any || column(t, i)->is_long_auto;
        if (!any)
            return 0;
        // This replaces the contents of pg_buf with the table's definition page, so it belongs
        // before the rows are walked, as in dump(). A table without an auto-number column, or an
        // unreadable page, gives 0.
        if (mdb_read_pg(mdb, t->entry->table_pg) != mdb->fmt->pg_size)
            return 0;
        // The table header keeps the last value given out right after its row count.
        return static_cast<uint32_t>(mdb_get_int32(mdb->pg_buf, mdb->fmt->tab_num_rows_offset + 4));
    }

    // Sends the record that introduces a table. `pos` is its catalog position, the same number
    // dump() takes to find the table again.
    void describe(int pos, MdbTableDef *t, int64_t lastAuto)
    {
        Encoder &e = out.enc();
        e.begin(TagTable);
        e.i32(pos);
        e.str(t->name);
        e.u32(t->num_rows);
        e.i64(lastAuto);
        e.u16(static_cast<uint16_t>(t->num_cols));
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbColumn *c = column(t, i);
            e.str(c->name);
            e.u8(columnKind(c->col_type));
            // The raw libmdb type goes along with the mapped kind, so a KindOther column still
            // says which type it has.
            e.u8(static_cast<uint8_t>(c->col_type));
            e.i32(c->col_size);
            uint8_t flags = 0;
            if (c->is_long_auto)
                flags |= ColumnAutoNumber;
            if (isCalculated(c))
                flags |= ColumnCalculated;
            e.u8(flags);
        }
        e.end();
    }

    // One value from the row bytes; false when its bytes lie outside the page.
    bool value(MdbColumn *c, const MdbField &f, bool skip)
    {
        // Exactly one tagged value is written on every path, failures included, so a row record
        // has as many values as the table has columns and later values stay under their own
        // columns.
        Encoder &e = out.enc();
        if (skip || !isStoredType(c->col_type)) {
            e.u8(ValueSkipped);
            return true;
        }
        if (c->col_type == MDB_BOOL) {
            // A boolean is never Null: its null bit is its value.
            e.u8(ValueInt);
            e.i64(f.is_null ? 0 : 1);
            return true;
        }
        if (f.is_null) {
            e.u8(ValueNull);
            return true;
        }
        const ssize_t pgSize = mdb->fmt->pg_size;
        if (f.start < 0 || f.siz < 0 || f.start + f.siz > pgSize) {
            e.u8(ValueBad);
            return false;
        }
        unsigned char *p = mdb->pg_buf + f.start;
        // Tests the minimum size a fixed-width type needs and writes the ValueBad itself, so the
        // cases below just return false.
        auto needs = [&](int n) {
            if (f.siz >= n)
                return true;
            e.u8(ValueBad);
            return false;
        };
        switch (c->col_type) {
        case MDB_BYTE:
            if (!needs(1))
                return false;
            e.u8(ValueInt);
            e.i64(p[0]);
            return true;
        case MDB_INT:
            if (!needs(2))
                return false;
            e.u8(ValueInt);
            // The two bytes are little-endian and signed: FE FF makes 0xFFFE, and the cast turns
            // that into -2.
            e.i64(static_cast<int16_t>(p[0] | (p[1] << 8)));
            return true;
        case MDB_LONGINT:
            if (!needs(4))
                return false;
            e.u8(ValueInt);
            e.i64(static_cast<int32_t>(mdb_get_int32(p, 0)));
            return true;
        case MDB_MONEY: {
            if (!needs(8))
                return false;
            // Builds the little-endian integer from its highest byte down. Currency is stored in
            // ten-thousandths and is sent that way: 1.5 is stored as 15000, the bytes 98 3A
            // followed by zeros.
            int64_t v = 0;
            for (int i = 7; i >= 0; --i)
                v = static_cast<int64_t>((static_cast<uint64_t>(v) << 8) | p[i]);
            e.u8(ValueMoney);
            e.i64(v);
            return true;
        }
        case MDB_FLOAT: {
            if (!needs(4))
                return false;
            e.u8(ValueReal);
            e.f64(singleAsDecimal(mdb_get_single(p, 0)));
            return true;
        }
        // Both types are stored as a double. A date is sent as the stored number, and just the tag
        // tells the two apart.
        case MDB_DOUBLE:
        case MDB_DATETIME:
            if (!needs(8))
                return false;
            e.u8(c->col_type == MDB_DOUBLE ? ValueReal : ValueDate);
            e.f64(mdb_get_double(p, 0));
            return true;
        case MDB_REPID:
            if (!needs(16))
                return false;
            e.u8(ValueGuid);
            e.bytes(p, 16);
            return true;
        case MDB_NUMERIC: {
            if (!needs(17))
                return false;
            // As libmdb's own bound values do (its scale and precision fields are swapped).
            char *s = mdb_numeric_to_string(mdb, f.start, c->col_scale, c->col_prec);
            e.u8(ValueDecimal);
            e.str(s ? s : "");
            g_free(s);
            return true;
        }
        case MDB_BINARY:
            e.u8(ValueBytes);
            e.str(std::string_view(reinterpret_cast<const char *>(p), static_cast<size_t>(f.siz)));
            return true;
        case MDB_TEXT:
            e.u8(ValueText);
            e.str(decodeText(mdb, reinterpret_cast<const char *>(p), static_cast<size_t>(f.siz)));
            return true;
        case MDB_MEMO:
        case MDB_OLE: {
            // The field in the row holds a header and perhaps a pointer, so the content is fetched
            // first. Memo text then goes through the converter, while OLE bytes are sent as they
            // are.
            std::string raw;
            if (!readLongValue(mdb, p, f.siz, fileSize, &raw)) {
                e.u8(ValueBad);
                return false;
            }
            if (c->col_type == MDB_OLE) {
                e.u8(ValueBytes);
                e.str(raw);
            } else {
                e.u8(ValueText);
                e.str(decodeText(mdb, raw.data(), raw.size()));
            }
            return true;
        }
        default:
            e.u8(ValueSkipped);
            return true;
        }
    }

    // The next row of `t` taken apart into `fields`, again for the null bits the bind interface
    // hides. False at the end of the table; *cracked false for a row that does not come apart.
    bool nextRow(MdbTableDef *t, std::vector<MdbField> &fields, bool *cracked)
    {
        if (!mdb_fetch_row(t))
            return false;
        out.tick();
        // mdb_fetch_row leaves cur_row one past the row it delivered: after the first row of a
        // page it is 1 and the row is number 0. The row is located again by that number and taken
        // apart into `fields`, cleared beforehand so nothing of the previous row remains.
        int start = 0;
        size_t size = 0;
        *cracked = t->cur_row != 0 && mdb_find_row(mdb, static_cast<int>(t->cur_row) - 1, &start, &size) == 0;
        if (*cracked) {
            start &= kOffsetMask;
            std::memset(fields.data(), 0, fields.size() * sizeof(MdbField));
            *cracked = mdb_crack_row(t, start, size, fields.data()) >= 0;
        }
        return true;
    }

    bool dump(int pos)
    {
        MdbCatalogEntry *entry = catalogEntry(mdb, pos);
        // The position is part of the request, so it is checked against this catalog; system
        // tables are refused as well.
        if (!entry || !mdb_is_user_table(entry)) {
            out.message(TagFailure, "в каталоге нет такой таблицы");
            return false;
        }
        MdbTableDef *t = open(entry);
        if (!t) {
            out.message(TagFailure, std::string("не читается описание таблицы «") + entry->object_name + "»");
            return false;
        }
        // The description goes out before the first row, since the row records carry values
        // without column names or types.
        describe(pos, t, lastAutoNumber(t));
        std::vector<bool> skip(t->num_cols);
        for (unsigned i = 0; i < t->num_cols; ++i)
            skip[i] = isCalculated(column(t, i));
        out.flush();

        std::vector<MdbField> fields(std::max<unsigned>(t->num_cols, MDB_MAX_COLS) + 1);
        uint64_t rows = 0;
        // Counts rows that did not come apart and also single values sent as ValueBad. Of ten
        // rows, one that does not come apart and one with two bad values give rows = 9 and bad =
        // 3.
        uint64_t bad = 0;
        mdb_rewind_table(t);
        bool cracked = false;
        while (nextRow(t, fields, &cracked)) {
            if (!cracked) {
                ++bad;
                continue;
            }
            Encoder &e = out.enc();
            e.begin(TagRow);
            for (unsigned i = 0; i < t->num_cols; ++i) {
                if (!value(column(t, i), fields[i], skip[i]))
                    ++bad;
            }
            e.end();
            ++rows;
            out.flushIfFull();
        }
        Encoder &e = out.enc();
        e.begin(TagTableEnd);
        e.u64(rows);
        e.u64(bad);
        e.end();
        out.flush();
        mdb_free_tabledef(t);
        return true;
    }

    // The raw bytes of the text values of column `name` (a raw handle): the table names a list
    // table holds.
    void listedNames(MdbTableDef *t, const std::string &name, std::vector<std::string> *names)
    {
        // num_cols stands for "not found". If several text columns match the name, the last one is
        // used.
        unsigned which = t->num_cols;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbColumn *c = column(t, i);
            if (c->col_type == MDB_TEXT && equalAsciiCase(latin1Bytes(c->name), name))
                which = i;
        }
        if (which == t->num_cols)
            return;
        std::vector<MdbField> fields(std::max<unsigned>(t->num_cols, MDB_MAX_COLS) + 1);
        mdb_rewind_table(t);
        bool cracked = false;
        // `names` is shared by all the list tables, so the limit holds for them together.
        while (names->size() < kListedEnough && nextRow(t, fields, &cracked)) {
            if (!cracked)
                continue;
            const MdbField &f = fields[which];
            if (f.is_null || f.start < 0 || f.siz <= 0 || f.start + f.siz > mdb->fmt->pg_size)
                continue;
            // The bytes are kept undecoded because the code page is still unknown at this point;
            // they are compared with other raw names from the same file.
            names->emplace_back(reinterpret_cast<const char *>(mdb->pg_buf + f.start), static_cast<size_t>(f.siz));
        }
    }

    // Adds the raw bytes of the table's names and text to the statistics (a raw handle).
    void sample(MdbTableDef *t, TextStats *stats)
    {
        // The table and column names count even when the table has no rows or no text columns.
        const std::string name = latin1Bytes(t->name);
        stats->add(reinterpret_cast<const unsigned char *>(name.data()), name.size());
        bool anyText = false;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbColumn *c = column(t, i);
            const std::string colName = latin1Bytes(c->name);
            stats->add(reinterpret_cast<const unsigned char *>(colName.data()), colName.size());
            anyText = anyText || c->col_type == MDB_TEXT || c->col_type == MDB_MEMO;
        }
        if (!anyText)
            return;
        std::vector<MdbField> fields(std::max<unsigned>(t->num_cols, MDB_MAX_COLS) + 1);
        mdb_rewind_table(t);
        bool cracked = false;
        while (stats->highBytes < kSampleEnough && nextRow(t, fields, &cracked)) {
            if (!cracked)
                continue;
            for (unsigned i = 0; i < t->num_cols; ++i) {
                const MdbColumn *c = column(t, i);
                const MdbField &f = fields[i];
                if (f.is_null || f.start < 0 || f.siz <= 0 || f.start + f.siz > mdb->fmt->pg_size)
                    continue;
                const unsigned char *p = mdb->pg_buf + f.start;
                if (c->col_type == MDB_TEXT) {
                    stats->add(p, static_cast<size_t>(f.siz));
                } else if (c->col_type == MDB_MEMO) {
                    std::string raw;
                    // A memo that cannot be read is left out of the statistics and does not stop
                    // the sampling.
                    if (readLongValue(mdb, p, f.siz, fileSize, &raw))
                        stats->add(reinterpret_cast<const unsigned char *>(raw.data()), raw.size());
                }
            }
        }
    }
};

// Says whether a table takes part in the sampling; an empty list admits every table. The wanted
// names are UTF-8 while `rawName` is in an unknown code page, so each is tried as it stands, in
// CP1251 and in the header's page. The letter Ц, for example, is D0 A6 in UTF-8 but D6 in CP1251.
bool inSample(const std::string &rawName, const std::vector<std::string> &sample, int headerCodePage)
{
    if (sample.empty())
        return true;
    for (const std::string &s : sample) {
        if (equalAsciiCase(rawName, s) || equalAsciiCase(rawName, encodeTo(s, "CP1251"))
            || equalAsciiCase(rawName, encodeTo(s, charsetOf(headerCodePage))))
            return true;
    }
    return false;
}

bool checkHeader(const std::string &path, uint64_t *fileSize, Output &out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.message(TagFailure, std::string("файл не открывается: ") + errnoText(errno));
        return false;
    }
    struct stat st {};
    // Directories, pipes and devices are refused here, before anything is read from them.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        out.message(TagFailure, "это не обычный файл");
        return false;
    }
    *fileSize = static_cast<uint64_t>(st.st_size);
    // Twenty bytes reach just past the signature: it starts at offset 4 and is compared over 16
    // bytes, the 15 characters and the zero after them.
    char head[20] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (st.st_size == 0) {
        out.message(TagFailure, "файл пуст");
        return false;
    }
    // Every Jet and ACE file begins with its format's name.
    if (n < 20 || (std::memcmp(head + 4, "Standard Jet DB", 16) != 0 && std::memcmp(head + 4, "Standard ACE DB", 16) != 0)) {
        out.message(TagFailure, "это не база Access");
        return false;
    }
    // Tested after the signature, so a short file of another kind is reported as not being an
    // Access database, and a short one with the signature as cut off.
    if (st.st_size < 4096) {
        out.message(TagFailure, "файл обрезан: в нём нет даже заголовка базы");
        return false;
    }
    return true;
}

// The code page of Jet 3 text: given, or chosen from the header and the text itself.
bool chooseCodePage(const Request &req, uint64_t fileSize, int *codePage, uint8_t *choice, TextStats *stats,
                    Output &out)
{
    Handle raw;
    if (!openHandle(req.path, 0, true, &raw, out))
        return false;
    const int header = raw.mdb->f->code_page;
    if (req.codePage != 0) {
        *codePage = req.codePage;
        *choice = ChoiceForced;
        return true;
    }
    // 1252 stands in when the header names a page iconv does not know, such as 0.
    const int fallback = codePageSupported(header) ? header : 1252;
    // Without a probe the text is not examined. A caller that wants the page found by an earlier
    // probe has to pass it in the request, otherwise the header's page is used.
    if (!req.probe) {
        *codePage = fallback;
        *choice = ChoiceHeader;
        return true;
    }
    TableReader reader{raw.mdb, fileSize, out};
    // The tables a list table names are sampled too, by the bytes the list stores.
    std::vector<std::string> listed;
    // This pass comes first because the names it collects decide which further tables the second
    // pass samples. With no sampleTables every table is sampled anyway, so the lists are not
    // needed.
    if (!req.sampleListColumn.empty() && !req.sampleTables.empty()) {
        for (unsigned i = 0; i < raw.mdb->num_catalog; ++i) {
            MdbCatalogEntry *e = catalogEntry(raw.mdb, static_cast<int>(i));
            if (!e || !mdb_is_user_table(e) || !inSample(latin1Bytes(e->object_name), req.sampleTables, header))
                continue;
            // A table that does not open is passed over: the choice then rests on the remaining
            // ones.
            if (MdbTableDef *t = reader.open(e)) {
                reader.listedNames(t, req.sampleListColumn, &listed);
                mdb_free_tabledef(t);
            }
        }
    }
    auto isListed = [&listed](const std::string &rawName) {
        for (const std::string &l : listed) {
            if (equalAsciiCase(rawName, l))
                return true;
        }
        return false;
    };
    for (unsigned i = 0; i < raw.mdb->num_catalog && stats->highBytes < kSampleEnough; ++i) {
        MdbCatalogEntry *e = catalogEntry(raw.mdb, static_cast<int>(i));
        if (!e || !mdb_is_user_table(e))
            continue;
        const std::string rawName = latin1Bytes(e->object_name);
        if (!inSample(rawName, req.sampleTables, header) && !isListed(rawName))
            continue;
        if (MdbTableDef *t = reader.open(e)) {
            reader.sample(t, stats);
            mdb_free_tabledef(t);
        }
    }
    *codePage = chooseJet3CodePage(fallback, *stats);
    *choice = *codePage == fallback ? ChoiceHeader : ChoiceDetected;
    return true;
}

void runChecked(const Request &req, Output &out)
{
    uint64_t fileSize = 0;
    if (!checkHeader(req.path, &fileSize, out))
        return;

    int codePage = 0;
    // These starting values are what a Jet 4 or later file reports: code page 0, ChoiceUnicode and
    // zero statistics.
    uint8_t choice = ChoiceUnicode;
    TextStats stats;
    int jetVersion = 0;
    int header = 0;
    {
        // The inner scope closes this handle before the file is opened again with the right
        // converters. Version and code page are known without reading the catalog.
        Handle probe;
        probe.mdb = mdb_open(req.path.c_str(), MDB_NOFLAGS);
        if (!probe.mdb) {
            out.message(TagFailure, "файл не открывается как база Access");
            return;
        }
        jetVersion = static_cast<int>(probe.mdb->f->jet_version);
        header = probe.mdb->f->code_page;
    }
    if (jetVersion == MDB_VER_JET3) {
        // A code page in the request matters for Jet 3 alone; for later formats it is neither
        // checked nor used.
        if (req.codePage != 0 && !codePageSupported(req.codePage)) {
            out.message(TagFailure, "кодовая страница " + std::to_string(req.codePage) + " не поддерживается");
            return;
        }
        if (!chooseCodePage(req, fileSize, &codePage, &choice, &stats, out))
            return;
    }

    Handle h;
    if (!openHandle(req.path, codePage, false, &h, out))
        return;
    Encoder &e = out.enc();
    e.begin(TagFile);
    e.u8(static_cast<uint8_t>(jetVersion));
    e.u16(static_cast<uint16_t>(header));
    e.u16(static_cast<uint16_t>(codePage));
    e.u8(choice);
    e.u64(stats.highBytes);
    e.u64(stats.cyrillicBytes);
    e.u64(stats.cyrillicWords);
    e.end();
    out.flush();

    TableReader reader{h.mdb, fileSize, out};
    if (req.probe) {
        for (unsigned i = 0; i < h.mdb->num_catalog; ++i) {
            MdbCatalogEntry *entry = catalogEntry(h.mdb, static_cast<int>(i));
            if (!entry)
                continue;
            // A linked table has no rows in this file, so it is reported by name and not
            // described.
            if (entry->object_type == MDB_LINKED_TABLE) {
                e.begin(TagObject);
                e.u8(ObjectLinked);
                e.str(entry->object_name);
                e.str("связанная таблица: её данные в другом файле");
                e.end();
                continue;
            }
            if (!mdb_is_user_table(entry))
                continue;
            MdbTableDef *t = reader.open(entry);
            // While probing, an unreadable table is reported and the loop goes on. The same table
            // requested for dumping ends the run, because dump() returns false.
            if (!t) {
                e.begin(TagObject);
                e.u8(ObjectUnreadable);
                e.str(entry->object_name);
                e.str("описание таблицы не читается");
                e.end();
                continue;
            }
            reader.describe(static_cast<int>(i), t, reader.lastAutoNumber(t));
            mdb_free_tabledef(t);
            out.flushIfFull();
        }
    }
    // One request may both probe and dump. A failed dump returns before the closing record, so
    // records of earlier tables may already have been sent.
    for (const int pos : req.tables) {
        if (!reader.dump(pos))
            return;
    }
    // Reached after everything requested has been sent, so its absence tells the reader that the
    // stream is incomplete.
    e.begin(TagDone);
    e.end();
    out.flush();
}

} // namespace

// The last flush also carries failure messages, which runChecked() leaves in the buffer when it
// returns early. The descriptor stays open for the caller.
void run(const Request &request, int fd)
{
    Output out(fd);
    runChecked(request, out);
    out.flush();
}

} // namespace importer::mdbdump
