/*
 * Gives a combo box a size hint measured on its longest entries only and kept in m_hint. The first
 * show and any change of font or style empty that cache, and the next sizeHint call fills it
 * again. Entries added at other times do not change a hint already taken.
 */
#include "shell/widgets/LongListBox.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace widgets {

QStringList longestTexts(const QStringList &texts, qsizetype count)
{
    // Indexes are sorted instead of strings, and only as far as needed: for lengths 3, 9 and 5
    // with count 2, the front becomes 1, 2.
    QList<qsizetype> byLength(texts.size());
    std::iota(byLength.begin(), byLength.end(), 0);
    const qsizetype kept = std::min(count, texts.size());
    std::partial_sort(byLength.begin(), byLength.begin() + kept, byLength.end(),
                      [&texts](qsizetype a, qsizetype b) { return texts[a].size() > texts[b].size(); });
    QStringList longest;
    longest.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i)
        longest.append(texts[byLength[i]]);
    return longest;
}

QSize LongListBox::sizeHint() const
{
    if (m_hint.isValid())
        return m_hint;
    // The measure QComboBox takes of its entries, over the longest of them.
    const QFontMetrics &metrics = fontMetrics();
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    int width = texts.isEmpty() ? 7 * metrics.horizontalAdvance(QLatin1Char('x')) : 0;
    for (const QString &text : longestTexts(texts))
        width = std::max(width, metrics.boundingRect(text).width());
    if (minimumContentsLength() > 0)
        width = std::max(width, minimumContentsLength() * metrics.horizontalAdvance(QLatin1Char('X')));
    // A font 17.2 pixels high gives 18 + 2 = 20; one below 14 gives 16.
    const int height = std::max(int(std::ceil(QFontMetricsF(metrics).height())), 14) + 2;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    m_hint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, height), this);
    return m_hint;
}

void LongListBox::showEvent(QShowEvent *event)
{
    // Measured again with the entries it holds when first shown, and kept from then on.
    if (!m_shown) {
        m_shown = true;
        // Emptied before updateGeometry, as the layout would otherwise be handed the old hint.
        m_hint = QSize();
        updateGeometry();
    }
    QComboBox::showEvent(event);
}

void LongListBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_hint = QSize();
        updateGeometry();
    }
    QComboBox::changeEvent(event);
}

} // namespace widgets
