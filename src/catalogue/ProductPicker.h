#pragma once
// The product picker (cboProd): every product by its full name, found by typing part of the
// name. Choosing an entry makes that product the card's current product, and the picker closes.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

namespace data {
class ProductRepository;
}

namespace catalogue {

class ProductCardWindow;

class ProductPicker : public QWidget
{
    Q_OBJECT
public:
    ProductPicker(ProductCardWindow *card, data::ProductRepository &products);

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
    void fitWidthToEntries();

    QPointer<ProductCardWindow> m_card;
    QListWidget *m_list = nullptr;
    QLabel *m_searchLabel = nullptr;
    QStringList m_entries;
    QString m_search;
    bool m_done = false;
};

} // namespace catalogue
