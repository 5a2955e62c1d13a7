#pragma once
// Finds the installation offset K of the recipe-text encoding from the recipe rows. A recipe's
// header row carries its output in l2 and the encoding of "0" in l13, that is pad4(48 + K);
// product rows (l15 beginning with the encoded "pro", under whatever offset) are not header rows.

#include <QMap>
#include <QVariant>

namespace importer {

class OffsetDetector
{
public:
    enum class Outcome {
        Agreeing,    // every header row gives the same offset
        Disagreeing, // header rows give different offsets
        None,        // no header row
    };

    void addRow(const QVariant &l2, const QVariant &l13, const QVariant &l15);

    Outcome outcome() const;
    // The offset when the rows agree.
    int offset() const;
    // Header rows per offset they give.
    const QMap<int, qint64> &votes() const { return m_votes; }
    qint64 headerRows() const;

private:
    QMap<int, qint64> m_votes;
};

} // namespace importer
