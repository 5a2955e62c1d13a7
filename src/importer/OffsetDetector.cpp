#include "importer/OffsetDetector.h"

using namespace Qt::StringLiterals;

namespace importer {

namespace {

constexpr int kZeroCode = 48; // '0'
constexpr int kMaxOffset = 999;

// Whether `encoded` begins with `word` encoded under some offset: the groups keep the
// distances between the word's character codes, whatever the offset.
bool beginsWithEncoded(const QString &encoded, QLatin1StringView word)
{
    if (encoded.size() < word.size() * 4)
        return false;
    int offset = -1;
    for (qsizetype i = 0; i < word.size(); ++i) {
        bool ok = false;
        const int code = QStringView(encoded).mid(i * 4, 4).toInt(&ok);
        if (!ok)
            return false;
        const int k = code - static_cast<unsigned char>(word.at(i).toLatin1());
        if (k < 0 || k > kMaxOffset || (offset >= 0 && k != offset))
            return false;
        offset = k;
    }
    return true;
}

} // namespace

void OffsetDetector::addRow(const QVariant &l2, const QVariant &l13, const QVariant &l15)
{
    if (l2.toString().trimmed().isEmpty())
        return;
    const QString group = l13.toString().trimmed();
    if (group.size() != 4)
        return;
    bool ok = false;
    const int code = group.toInt(&ok);
    if (!ok || code < kZeroCode || code > kZeroCode + kMaxOffset)
        return;
    // Product rows are no header rows, whatever their l13 holds.
    if (beginsWithEncoded(l15.toString().trimmed(), "pro"_L1))
        return;
    ++m_votes[code - kZeroCode];
}

OffsetDetector::Outcome OffsetDetector::outcome() const
{
    if (m_votes.isEmpty())
        return Outcome::None;
    return m_votes.size() == 1 ? Outcome::Agreeing : Outcome::Disagreeing;
}

int OffsetDetector::offset() const
{
    return m_votes.isEmpty() ? 0 : m_votes.firstKey();
}

qint64 OffsetDetector::headerRows() const
{
    qint64 n = 0;
    for (const qint64 v : m_votes)
        n += v;
    return n;
}

} // namespace importer
