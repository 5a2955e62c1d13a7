#include "importer/OffsetDetector.h"

#include "shell/Helpers.h"

using namespace Qt::StringLiterals;

namespace importer {

namespace {

constexpr int kZeroCode = 48; // '0'
constexpr int kMaxOffset = 999;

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
    const int offset = code - kZeroCode;
    const QString kind = l15.toString().trimmed();
    if (!kind.isEmpty()) {
        const std::optional<QString> decoded = shell::decodeText(kind, offset);
        if (decoded && decoded->startsWith(u"pro"_s))
            return;
    }
    ++m_votes[offset];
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
