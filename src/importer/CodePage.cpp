/*
 * Counts Cyrillic-looking words in raw bytes, then lets those counts overrule a header that does
 * not say 1251.
 */
#include "importer/CodePage.h"

namespace importer {

namespace {

bool isHighLetter(unsigned char b)
{
    return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}

bool isAsciiLetter(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

} // namespace

void TextStats::add(const unsigned char *bytes, size_t size)
{
    uint64_t high = 0;
    uint64_t latin = 0;
    auto endWord = [&] {
        // "Сыр" in Windows-1251 adds three bytes and one word; the same word with a Latin C adds
        // nothing.
        if (high >= 3 && latin == 0) {
            cyrillicBytes += high;
            ++cyrillicWords;
        }
        high = 0;
        latin = 0;
    };
    for (size_t i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        if (b >= 0x80)
            ++highBytes;
        if (isHighLetter(b))
            ++high;
        else if (isAsciiLetter(b))
            ++latin;
        else
            endWord();
    }
    // The last word has no separator after it; this also means that words never join across calls.
    endWord();
}

int chooseJet3CodePage(int headerCodePage, const TextStats &stats)
{
    if (headerCodePage == 1251)
        return 1251;
    // Of 10 high bytes, 5 in such words are enough (5 * 2 >= 10), 4 are not.
    if (stats.cyrillicWords > 0 && stats.cyrillicBytes * 2 >= stats.highBytes)
        return 1251;
    return headerCodePage;
}

} // namespace importer
