// The recipe text decoder: the four-digit character codes of recipe tables (shell::decodeText,
// Set_Str with its question) and the encoder the importer and the demo write with.
#include "FuzzSupport.h"

#include "shell/AppState.h"
#include "shell/Cp1251.h"
#include "shell/Helpers.h"

namespace {

int g_endRequests = 0;
void noteEnd(int) { ++g_endRequests; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::AnsweringDialogs dialogs(platform::Answer::Yes);
    static const bool installed = [] {
        platform::setDialogs(&dialogs);
        shell::setEndProgramHook(&noteEnd);
        return true;
    }();
    (void)installed;
    if (size < 2)
        return 0;
    // The first two bytes choose the installation offset 0..999; the rest is the stored text.
    const int offset = (data[0] | (data[1] << 8)) % 1000;
    const QString stored = fuzz::utf8Text(data + 2, size - 2);

    const std::optional<QString> decoded = shell::decodeText(stored, offset);
    if (decoded) {
        FUZZ_CHECK(decoded->size() <= (stored.size() + 3) / 4, "one character per group");
        // What decodes, encodes back to a text that decodes to the same characters.
        const std::optional<QString> again = shell::decodeText(shell::encodeText(*decoded, offset), offset);
        FUZZ_CHECK(again && *again == *decoded, "decode(encode(decode(x))) == decode(x)");
    }

    // Set_Str says the same, and on a bad text asks its question instead of failing.
    shell::appState().codeOffset = offset;
    const int questionsBefore = dialogs.count;
    const int endsBefore = g_endRequests;
    const QString viaSetStr = shell::Set_Str(stored);
    FUZZ_CHECK(viaSetStr == decoded.value_or(QString()), "Set_Str agrees with decodeText");
    FUZZ_CHECK((dialogs.count > questionsBefore) == !decoded.has_value(), "a question exactly for a bad text");
    FUZZ_CHECK(g_endRequests == endsBefore, "answering Yes never ends the program");

    // Any text survives the encoding, with '?' for characters outside the code page.
    const QString plain = fuzz::utf8Text(data + 2, size - 2);
    const QString encoded = shell::encodeText(plain, offset);
    FUZZ_CHECK(encoded.size() % 4 == 0, "four digits per character");
    const std::optional<QString> back = shell::decodeText(encoded, offset);
    FUZZ_CHECK(back && *back == shell::fromCp1251(shell::toCp1251(plain)), "encode then decode keeps the text");
    return 0;
}
