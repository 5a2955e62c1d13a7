// The number readers: outputs such as "150/50" (sumParts), numbers typed or
// stored (parseNumber), and the formatting that must read back; the key and month helpers that
// take stored text.
#include "FuzzSupport.h"

#include "shell/TextHelpers.h"
#include "shell/Numbers.h"

#include <QRegularExpression>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::AnsweringDialogs dialogs;
    static const bool installed = (platform::setDialogs(&dialogs), true);
    (void)installed;
    const QString text = fuzz::utf8Text(data, size);

    bool ok = false;
    const double v = shell::parseNumber(text, &ok);
    FUZZ_CHECK(!ok || std::isfinite(v), "a number read is finite");
    FUZZ_CHECK(ok || v == 0.0, "a text that is no number reads as 0");
    if (ok) {
        // What the program writes reads back to the same value, to the 15 significant digits it
        // writes (beyond them a double holds binary noise, not digits a person typed).
        bool again = false;
        const double back = shell::parseNumber(shell::formatNumber(v), &again);
        FUZZ_CHECK(again && std::abs(back - v) <= 1e-14 * std::abs(v), "formatNumber reads back");
        const QString amount = shell::formatAmount(v);
        FUZZ_CHECK(!amount.contains(u'.') && !amount.startsWith(QStringLiteral("-0,00")), "amount format");
        shell::parseNumber(amount, &again);
        FUZZ_CHECK(again, "formatAmount reads back");
    }

    const std::optional<double> sum = shell::sumParts(text);
    if (sum) {
        FUZZ_CHECK(std::isfinite(*sum), "a sum of parts is finite");
        // A text without separators is its own value.
        if (!text.contains(u'/') && !text.contains(u'\\'))
            FUZZ_CHECK(ok && *sum == v, "one part: its own value");
    }

    // Keys and months as stored texts give them: never a crash, months only 1..12.
    (void)shell::firstNumberOfKey(text);
    (void)shell::lastNumberOfKey(text);
    bool isMonth = false;
    const int m = text.trimmed().toInt(&isMonth);
    const QString month = isMonth ? shell::monthName(m, size > 0 && (data[0] & 2) ? shell::MonthForm::Genitive : shell::MonthForm::Nominative,
                                                     size > 0 && (data[0] & 1) ? shell::LetterCase::Capitalised : shell::LetterCase::Lower)
                                  : QString();
    FUZZ_CHECK(month.isEmpty() == !(isMonth && m >= 1 && m <= 12), "month names for 1..12 only");
    for (const QChar c : text)
        (void)shell::isNumericKey(c.unicode());
    return 0;
}
