// The recipe text decoder: the four-digit character codes of recipe tables (decodeRecipeText,
// with and without its bad-text question) and the encoder the importer and the demo write with.
#include "FuzzSupport.h"

#include "shell/Cp1251.h"
#include "shell/RecipeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the installation offset 0..999; the rest is the stored text.
    const int offset = (data[0] | (data[1] << 8)) % 1000;
    const QString stored = fuzz::utf8Text(data + 2, size - 2);

    const std::optional<QString> decoded = shell::decodeRecipeText(stored, offset);
    if (decoded) {
        FUZZ_CHECK(decoded->size() <= (stored.size() + 3) / 4, "one character per group");
        // What decodes, encodes back to a text that decodes to the same characters.
        const std::optional<QString> again = shell::decodeRecipeText(shell::encodeRecipeText(*decoded, offset), offset);
        FUZZ_CHECK(again && *again == *decoded, "decode(encode(decode(x))) == decode(x)");
    }

    // With the question: asked exactly for a bad text; going on gives an empty text.
    int questions = 0;
    const std::optional<QString> goingOn = shell::decodeRecipeText(stored, offset, [&questions](int) {
        ++questions;
        return true;
    });
    FUZZ_CHECK(goingOn && *goingOn == decoded.value_or(QString()), "going on gives the text or an empty one");
    FUZZ_CHECK((questions > 0) == !decoded.has_value(), "a question exactly for a bad text");

    // Any text survives the encoding, with '?' for characters outside the code page.
    const QString plain = fuzz::utf8Text(data + 2, size - 2);
    const QString encoded = shell::encodeRecipeText(plain, offset);
    FUZZ_CHECK(encoded.size() % 4 == 0, "four digits per character");
    const std::optional<QString> back = shell::decodeRecipeText(encoded, offset);
    FUZZ_CHECK(back && *back == shell::fromCp1251(shell::toCp1251(plain)), "encode then decode keeps the text");
    return 0;
}
