#pragma once
// Text tables as spreadsheet programs and accounting systems export them: records of fields
// separated by ";", "," or a tab, fields in double quotes where they hold the separator, a quote
// or a line break, the text in UTF-8 (with or without its mark), UTF-16 with its mark, or the
// Windows-1251 code page. Which separator and which encoding a file uses is found out from the
// file itself.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace catalogue {

struct DecodedText
{
    QString text;
    QString encoding; // "UTF-8", "UTF-16", "Windows-1251"
};

// The bytes as text; nothing when they are not text at all (zero bytes outside UTF-16).
std::optional<DecodedText> decodeCsvBytes(const QByteArray &bytes);

// The records of `text`, split at `separator` outside quotes; each record's fields as written
// (quotes removed, doubled quotes made single). A record that ends a line counts as one even
// when it is empty, so that the n-th record is the n-th row a spreadsheet program shows.
QList<QStringList> splitCsvRecords(const QString &text, QChar separator);

// The separator of `text`: of ";", tab and ",", the one that gives most of its first records the
// same number of fields (at least two); ";" when none does.
QChar detectCsvSeparator(const QString &text);

// One record as such a file holds it, with its line end: the fields joined by `separator`, a
// field in double quotes (its quotes doubled) where it holds the separator, a quote or a line
// break.
QString csvRecord(const QStringList &fields, QChar separator = u';');
// The records one after another.
QString csvText(const QList<QStringList> &records, QChar separator = u';');

} // namespace catalogue
