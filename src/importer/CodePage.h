#pragma once
// Which single-byte code page the text of a Jet 3 file is in. The header's code page cannot be
// trusted: files written on a Russian Windows often say 1252 and hold Windows-1251 text.
// Plain C++: it runs in the reading process.

#include <cstddef>
#include <cstdint>

namespace importer {

// Counts over the raw bytes of a file's names and text values.
struct TextStats
{
    uint64_t highBytes = 0;     // bytes 0x80..0xFF
    uint64_t cyrillicBytes = 0; // letters of Cyrillic-looking words
    uint64_t cyrillicWords = 0; // words of three or more letters, all in 0xC0..0xFF, 0xA8, 0xB8
                                // (Windows-1251 А..я, Ё, ё), with no Latin letter

    void add(const unsigned char *bytes, size_t size);
};

// 1251 when the header says so, or when most high bytes belong to Cyrillic-looking words
// (in Windows-1252 such runs of accented letters do not occur in real words); otherwise the
// header's code page.
int chooseJet3CodePage(int headerCodePage, const TextStats &stats);

} // namespace importer
