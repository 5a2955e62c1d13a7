#pragma once
// A combo box for thousands of entries (the saved dates after years of daily menus). It is as
// wide as its widest entry when it is first shown, as a box adjusting to its contents on first
// show is, but measures only its longest entries: the width of a text follows its length
// closely, and measuring every entry (twice, before and at the first show) took a third of the
// menu window's opening. Entries carry no icons.

#include <QComboBox>
#include <QStringList>

namespace widgets {

// The `count` longest of `texts` by characters (all of them when there are fewer), the ones
// worth measuring for the width of a list.
QStringList longestTexts(const QStringList &texts, qsizetype count = 200);

class LongListBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    mutable QSize m_hint;
    bool m_shown = false;
};

} // namespace widgets
