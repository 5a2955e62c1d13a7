#pragma once
// The product picker cboProd: every product by its full name, found by typing part of the name.
// Choosing an entry makes that product the card's current product, and the picker closes.

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;

namespace catalogue {

class frmProdNew;

// Search over the entries: the first entry from `from` (0-based) in direction `step` (+1 or -1)
// whose text contains `text` in any letter case; -1 when none.
int findEntry(const QStringList &entries, const QString &text, int from, int step);

class cboProd : public QWidget
{
    Q_OBJECT
public:
    explicit cboProd(frmProdNew *card);

    QString searchText() const { return m_search; }
    // Selected entry (0-based), -1 when none.
    int selectedEntry() const;
    // Chooses position p (1-based) for the card and closes.
    void choose(int p);
    // The card is going away: close without choosing.
    void abandon();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void search();
    void arrowSearch(int step);
    void chooseSelected();
    void selectEntry(int i);

    QPointer<frmProdNew> m_card;
    QListWidget *m_list = nullptr;
    QLabel *m_label = nullptr;
    QStringList m_entries;
    QString m_search;
    bool m_done = false;
};

} // namespace catalogue
