#pragma once
// The product card frmProdNew ("Продукты"): one product of the products table at a time with its
// names, seasonal flag, price rows, mark-up rules and processing losses; moving between products,
// adding, storing and deleting them.

#include "catalogue/ProductStore.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace widgets {
class PopupMenu;
}

namespace catalogue {

class LossGrid;
class NacGrid;
class PriceGrid;
class cboProd;

class frmProdNew : public QWidget
{
    Q_OBJECT
public:
    explicit frmProdNew(QWidget *parent = nullptr);
    ~frmProdNew() override;

    // Shows the product the products record set is on.
    void Show_Act_Prod();
    // Enables the navigation and edit buttons for the current position.
    void Button();
    // Code in the hidden label, -1 when it holds no number.
    int Show_Kod_Act_Prod() const;

    // The picker's choice: the product at position p becomes current and is shown.
    void chooseProductPosition(int p);

    bool isAdding() const { return m_adding; }
    widgets::PopupMenu *popup() const { return m_popup; }
    PriceGrid *priceGrid() const { return m_price; }
    NacGrid *nacGrid() const { return m_nac; }
    LossGrid *lossGrid() const { return m_loss; }
    cboProd *picker() const;

    // The button actions.
    void openPicker();
    void moveTo(ProductMove move);
    void startAdding();
    void storeProduct();
    void deleteCurrent();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildPopup();
    void onPopupClicked(int number);
    void setStoreEnabled(bool on);
    void setDeleteEnabled(bool on);
    void setGridsEnabled(bool on);
    void clearGrids();
    void onSeasonalClicked(bool checked);
    void refreshNac();

    QToolButton *m_cmdList = nullptr;
    QToolButton *m_cmdFirst = nullptr;
    QToolButton *m_cmdPrev = nullptr;
    QToolButton *m_cmdNext = nullptr;
    QToolButton *m_cmdLast = nullptr;
    QToolButton *m_cmdAdd = nullptr;
    QToolButton *m_cmdDel = nullptr;
    QToolButton *m_cmdSave = nullptr;
    QLineEdit *m_txtFull = nullptr;
    QLineEdit *m_txtShort = nullptr;
    QCheckBox *m_chkSeason = nullptr;
    QLabel *m_lblKod = nullptr;
    PriceGrid *m_price = nullptr;
    NacGrid *m_nac = nullptr;
    LossGrid *m_loss = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QPointer<cboProd> m_picker;

    bool m_adding = false;
    bool m_placed = false;
    bool m_hasProduct = false;
    ProductRow m_current;
};

} // namespace catalogue
