#pragma once
// The record stream in which the reading process hands an Access file's tables to the
// importer. Plain C++ without Qt: the writing side runs in a forked child.
//
// A record is a 32-bit little-endian payload length followed by the payload; the payload's
// first byte is its tag. Strings are a 32-bit length and the bytes (UTF-8 for text).

#include <cstdint>
#include <string>
#include <string_view>

namespace importer::stream {

enum Tag : uint8_t {
    TagFile = 'F',     // u8 jet version, u16 header code page, u16 text code page (0: Unicode),
                       // u8 how it was chosen (CodePageChoice), u64 high bytes, u64 bytes in
                       // Cyrillic words, u64 Cyrillic words
    TagTable = 'T',    // i32 catalog position, str name, u32 declared rows, i64 last auto number,
                       // u16 columns, then per column: str name, u8 ColumnKind, u8 libmdb's
                       // type number, i32 size, u8 ColumnFlags
    TagObject = 'K',   // an object that is not read: u8 ObjectKind, str name, str reason
    TagRow = 'R',      // per column: u8 ValueKind and its payload
    TagTableEnd = 'E', // u64 rows read, u64 values that could not be read
    TagWarning = 'W',  // str message
    TagAlive = 'P',    // nothing; the reader is busy and well
    TagFailure = 'X',  // str message; the reading stops
    TagDone = 'Z',
};

enum CodePageChoice : uint8_t {
    ChoiceUnicode = 0,  // Jet 4 and later: text is Unicode
    ChoiceHeader = 1,   // the header's code page
    ChoiceDetected = 2, // the header says otherwise; the text is Windows-1251
    ChoiceForced = 3,   // given by the user
};

enum ObjectKind : uint8_t {
    ObjectLinked = 0,     // a linked table: its rows live in another file
    ObjectUnreadable = 1, // a table whose description cannot be read
};

enum ColumnKind : uint8_t {
    KindBoolean,
    KindByte,
    KindInteger,
    KindLongInteger,
    KindCurrency,
    KindSingle,
    KindDouble,
    KindDateTime,
    KindText,
    KindMemo,
    KindBinary,
    KindOle,
    KindGuid,
    KindDecimal,
    KindOther, // a type the reader does not store (complex columns of ACE files)
};

enum ColumnFlags : uint8_t {
    ColumnAutoNumber = 1,
    ColumnCalculated = 2,
};

enum ValueKind : uint8_t {
    ValueNull = 0,
    ValueInt = 1,     // i64
    ValueReal = 2,    // f64
    ValueMoney = 3,   // i64, value x 10000
    ValueDate = 4,    // f64 days from 1899-12-30, as stored
    ValueText = 5,    // str
    ValueBytes = 6,   // str
    ValueGuid = 7,    // 16 bytes as stored
    ValueDecimal = 8, // str, digits with a point
    ValueSkipped = 9, // a column that is not read
    ValueBad = 10,    // a value whose bytes lie outside its row
};

// Longest record accepted; larger lengths mean a broken stream.
constexpr uint32_t kMaxRecord = 1u << 30;

class Encoder
{
public:
    void begin(Tag tag);
    void u8(uint8_t v);
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v);
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void f64(double v);
    void bytes(const void *data, size_t size);
    void str(std::string_view s);
    // Closes the open record (writes its length).
    void end();

    const std::string &buffer() const { return m_buf; }
    void clear() { m_buf.clear(); }

private:
    std::string m_buf;
    size_t m_recordStart = 0;
};

// Reads one payload; every read checks the bounds and turns the decoder bad instead.
class Decoder
{
public:
    Decoder(const char *data, size_t size) : m_p(data), m_end(data + size) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64();
    int64_t i64() { return static_cast<int64_t>(u64()); }
    double f64();
    std::string_view bytes(size_t size);
    std::string_view str();

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p == m_end; }

private:
    bool need(size_t n);
    const char *m_p;
    const char *m_end;
    bool m_ok = true;
};

// Splits incoming bytes into whole records.
class RecordSplitter
{
public:
    void append(const char *data, size_t size) { m_buf.append(data, size); }
    // The next whole payload, or false when more bytes are needed. Sets bad() on a length
    // beyond kMaxRecord.
    bool next(std::string *payload);
    bool bad() const { return m_bad; }
    bool empty() const { return m_pos == m_buf.size(); }

private:
    std::string m_buf;
    size_t m_pos = 0;
    bool m_bad = false;
};

} // namespace importer::stream
