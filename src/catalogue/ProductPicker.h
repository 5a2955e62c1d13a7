#pragma once
// The product picker (cboProd): every product by its full name, sorted by name; typing part of a
// name keeps only the entries that contain it. Choosing an entry makes that product the card's
// current product, and the picker closes.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

namespace catalogue {

class PickerEntries;
class ProductCardWindow;

class ProductPicker : public QWidget
{
    Q_OBJECT
public:
    // `entries` as the card brought them up to date.
    ProductPicker(ProductCardWindow *card, const PickerEntries &entries);

    QString searchText() const { return m_search; }
    // Selected line of the list (0-based), -1 when none.
    int selectedEntry() const;
    // The position (1-based, in the order the card moves through) of the product on line `line`
    // of the list; 0 when there is no such line.
    int positionAt(int line) const;
    // Chooses position p (1-based) for the card and closes.
    void choose(int p);
    // The card is going away: close without choosing.
    void abandon();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Lists the entries that contain the search text, in name order, and selects the first.
    void search();
    void showEntries(bool selectFirst);
    void chooseSelected();
    void selectEntry(int i);
    void fitWidthToEntries();

    QPointer<ProductCardWindow> m_card;
    QListWidget *m_list = nullptr;
    QLabel *m_searchLabel = nullptr;
    QStringList m_entries;     // in the order the card moves through
    QStringList m_lowerCase;   // the same, lower-cased for the search (made when it starts)
    QList<int> m_byName;       // indexes into m_entries in name order
    QList<int> m_shown;        // the index behind each line of the list
    QString m_search;
    bool m_done = false;
};

} // namespace catalogue
