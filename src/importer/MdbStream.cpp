/*
 * Turns numbers and strings into little-endian bytes and back by shifting, so the byte order of
 * the machine plays no part. Encoder builds one record at a time between begin() and end(),
 * because it remembers a single start position. On the other side RecordSplitter cuts the arriving
 * bytes into payloads, and a Decoder walks through one payload.
 */
#include "importer/MdbStream.h"

#include <cstring>

namespace importer::stream {

void Encoder::begin(Tag tag)
{
    // Four zero bytes hold the place of the length until end() knows it.
    m_recordStart = m_buf.size();
    u32(0);
    u8(tag);
}

void Encoder::u8(uint8_t v)
{
    m_buf.push_back(static_cast<char>(v));
}

void Encoder::u16(uint16_t v)
{
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
}

void Encoder::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        u8(static_cast<uint8_t>(v >> (8 * i)));
}

void Encoder::u64(uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        u8(static_cast<uint8_t>(v >> (8 * i)));
}

void Encoder::f64(double v)
{
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof v);
    u64(bits);
}

void Encoder::bytes(const void *data, size_t size)
{
    m_buf.append(static_cast<const char *>(data), size);
}

void Encoder::str(std::string_view s)
{
    u32(static_cast<uint32_t>(s.size()));
    bytes(s.data(), s.size());
}

void Encoder::end()
{
    // The length leaves out its own four bytes: a tag and one u16 take 7 bytes in the buffer and
    // give a length of 3.
    const uint32_t len = static_cast<uint32_t>(m_buf.size() - m_recordStart - 4);
    for (int i = 0; i < 4; ++i)
        m_buf[m_recordStart + i] = static_cast<char>(static_cast<uint8_t>(len >> (8 * i)));
}

bool Decoder::need(size_t n)
{
    // Once a read fails, later reads fail too and return zero or an empty view, so a caller can
    // read several fields and ask ok() once. Comparing with the bytes left, instead of adding n to
    // the pointer, cannot overflow for a huge n.
    if (!m_ok || static_cast<size_t>(m_end - m_p) < n) {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t Decoder::u8()
{
    if (!need(1))
        return 0;
    return static_cast<uint8_t>(*m_p++);
}

uint16_t Decoder::u16()
{
    // The low byte is read in a statement of its own, since the operands of | have no fixed order
    // of evaluation.
    const uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
}

uint32_t Decoder::u32()
{
    if (!need(4))
        return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(*m_p++)) << (8 * i);
    return v;
}

uint64_t Decoder::u64()
{
    if (!need(8))
        return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(static_cast<uint8_t>(*m_p++)) << (8 * i);
    return v;
}

double Decoder::f64()
{
    const uint64_t bits = u64();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string_view Decoder::bytes(size_t size)
{
    if (!need(size))
        return {};
    std::string_view v(m_p, size);
    m_p += size;
    return v;
}

std::string_view Decoder::str()
{
    // If the length itself cannot be read, size is 0 and bytes() still fails, because the decoder
    // is already bad.
    const uint32_t size = u32();
    return bytes(size);
}

bool RecordSplitter::next(std::string *payload)
{
    if (m_bad || m_buf.size() - m_pos < 4)
        return false;
    uint32_t len = 0;
    for (int i = 0; i < 4; ++i)
        len |= static_cast<uint32_t>(static_cast<uint8_t>(m_buf[m_pos + i])) << (8 * i);
    // A payload has at least its tag, so a zero length is as wrong as one that is too large. After
    // either, the place where the next record starts is unknown, and next() keeps returning false.
    if (len == 0 || len > kMaxRecord) {
        m_bad = true;
        return false;
    }
    // m_pos has not moved yet, so the same record is tried again after the next append().
    if (m_buf.size() - m_pos - 4 < len)
        return false;
    payload->assign(m_buf, m_pos + 4, len);
    m_pos += 4 + len;
    // Drop consumed bytes now and then, not on every record.
    if (m_pos > (1u << 20) && m_pos * 2 > m_buf.size()) {
        // At this point fewer bytes remain than are dropped, which keeps the cost of moving them
        // down.
        m_buf.erase(0, m_pos);
        m_pos = 0;
    }
    return true;
}

} // namespace importer::stream
