/*
 * Turns the bytes of a text table into records and writes records back. Reading goes in steps:
 * decodeCsvBytes gives the text, detectCsvSeparator tries the candidate separators on a sample of
 * it, and splitCsvRecords cuts the whole text with the one found. The detector runs that same
 * splitter, so quoted separators mislead neither. The functions share no state; csvText builds its
 * output from csvRecord.
 */
#include "catalogue/CsvText.h"

#include "shell/Cp1251.h"

#include <QHash>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace catalogue {

std::optional<DecodedText> decodeCsvBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return DecodedText{QString::fromUtf8(bytes.mid(3)), u"UTF-8"_s};
    // Has to come before the zero-byte test: Latin letters and digits in UTF-16 hold zero bytes
    // and would be refused there.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return DecodedText{utf16.decode(bytes.mid(2)), u"UTF-16"_s};
    }
    if (bytes.contains('\0'))
        return std::nullopt;
    // UTF-8 is tried first because its decoder can report an error. "Цена" in Windows-1251 is D6
    // E5 ED E0; E5 cannot follow D6 in UTF-8, so the code page is used.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return DecodedText{std::move(text), u"UTF-8"_s};
    return DecodedText{shell::fromCp1251(bytes), u"Windows-1251"_s};
}

QList<QStringList> splitCsvRecords(const QString &text, QChar separator)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;      // inside a quoted part of a field
    bool fieldStarted = false; // the field has content (or an opening quote)
    const qsizetype n = text.size();
    auto endField = [&] {
        record.append(field);
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        records.append(record);
        record.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // A doubled quote is one character of the field: "a""b" gives a"b.
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted part at the start of a field and is plain text later on, so 5"
        // stays 5".
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The last record may lack a line end; a text that ends with one gets no extra empty record.
    if (fieldStarted || !field.isEmpty() || !record.isEmpty())
        endRecord();
    return records;
}

QChar detectCsvSeparator(const QString &text)
{
    // The first records are enough; a cut in the middle of a record spoils only the last one.
    constexpr qsizetype kSample = 64 * 1024;
    constexpr qsizetype kRecords = 200;
    const QString sample = text.left(kSample);
    QChar best = u';';
    qsizetype bestScore = 0;
    for (const QChar candidate : {QChar(u';'), QChar(u'\t'), QChar(u',')}) {
        QHash<qsizetype, qsizetype> widths; // fields per record -> records
        qsizetype seen = 0;
        for (const QStringList &r : splitCsvRecords(sample, candidate)) {
            if (r.size() == 1 && r.first().trimmed().isEmpty())
                continue;
            if (++seen > kRecords)
                break;
            ++widths[r.size()];
        }
        qsizetype score = 0;
        for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
            // Width 1 means that the candidate separates nothing.
            if (it.key() >= 2)
                score = std::max(score, it.value());
        }
        // On a tie the earlier candidate stays: lines like 1,5;2,5 are uniform for both ";" and
        // ",", and ";" wins.
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

QString csvRecord(const QStringList &fields, QChar separator)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &field : fields) {
        if (field.contains(separator) || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')) {
            QString quoted = field;
            quoted.replace(u"\""_s, u"\"\""_s);
            written.append(u'"' + quoted + u'"');
        } else {
            written.append(field);
        }
    }
    return written.join(separator) + u'\n';
}

QString csvText(const QList<QStringList> &records, QChar separator)
{
    QString text;
    for (const QStringList &record : records)
        text += csvRecord(record, separator);
    return text;
}

} // namespace catalogue
