#pragma once
// The product card (frmProdNew, "Продукты"): one product of the products table at a time with
// its names, seasonal flag, delivery rows, mark-up rules and processing losses; moving between
// products in stored order, adding, storing and deleting them. The card shows the product's code
// and position and names the product in its title; it opens at a size that shows its grids
// whole. A user without the right to edit the catalogue sees the card read-only. Leaving a
// product (a move, the picker, "+", closing) first stores a grid edit in progress and asks about
// names typed and not stored; Esc drops such an edit, or closes the card.

#include "catalogue/MarkupRules.h"
#include "catalogue/PickerEntries.h"
#include "catalogue/ProductNavigator.h"
#include "catalogue/UnitPriceLookup.h"
#include "catalogue/WindowSupport.h"
#include "shell/widgets/WindowPlacementKeeper.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace data {
class DataStore;
}

namespace shell {
class SettingsStore;
}

namespace widgets {
class PopupMenu;
}

namespace catalogue {

class DeliveryPriceChart;
class DeliveryPriceGrid;
class MarkupRulesGrid;
class ProcessingLossGrid;
class ProductPicker;

class ProductCardWindow : public QWidget
{
    Q_OBJECT
public:
    ProductCardWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent = nullptr);
    ~ProductCardWindow() override;

    // Shows the current product, or "Продукт не обнаружен" when there is none.
    void showCurrentProduct();
    // Enables the navigation and edit buttons for the current product's position.
    void updateActions();
    // The current product's code, -1 when there is none.
    int currentProductCode() const;

    // The picker's choice: the product at position p becomes current and is shown.
    void chooseProductPosition(int p);

    bool isAdding() const { return m_adding; }
    widgets::PopupMenu *popup() const { return m_popup; }
    DeliveryPriceGrid *deliveryGrid() const { return m_deliveryGrid; }
    DeliveryPriceChart *priceChart() const { return m_priceChart; }
    MarkupRulesGrid *markupRulesGrid() const { return m_markupGrid; }
    ProcessingLossGrid *processingLossGrid() const { return m_lossGrid; }
    ProductPicker *picker() const;

    // The button actions.
    void openPicker();
    void moveTo(ProductMove move);
    void startAdding();
    // True when the names (or the new product) were stored.
    bool storeProduct();
    void deleteCurrent();

    // Names typed and not stored yet (or a new product with a name typed).
    bool hasUnstoredNames() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildPopup();
    // Without the right to edit the catalogue (a kitchen on a server) the card only shows.
    void applyRights();
    void onPopupClicked(int number);
    void setStoreEnabled(bool on);
    void setDeleteEnabled(bool on);
    void setGridsEnabled(bool on);
    void clearGrids();
    void storeSeasonal(bool checked);
    void refreshMarkupRules();
    // The product's short name, or its full name when it has none.
    QString shownName() const;
    void updateTitle();
    // Before another product is shown or the card closes: a grid edit in progress is ended (and
    // stored when it may be), names not stored are stored, dropped or kept after the question.
    // False: the user chose to stay.
    bool leaveProduct();
    // Esc: drops the names typed or the new product; false when there was nothing to drop.
    bool cancelNameEdit();
    // The size that shows the grids whole, within the room the card has.
    QSize defaultSize(const QWidget *frame) const;
    // Makes the result current (nothing when it failed: the failure is shown and the card keeps
    // its product), then shows it.
    void showFound(const ProductNavigator::Found &found);

    data::DataStore &m_store;
    shell::SettingsStore &m_settings;
    ProductNavigator m_navigator;
    UnitPriceLookup m_prices;
    MarkupRules m_markupRules;
    widgets::WindowPlacementKeeper m_placement;

    QToolButton *m_listButton = nullptr;
    QToolButton *m_firstButton = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    QToolButton *m_lastButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_storeButton = nullptr;
    QLineEdit *m_fullNameBox = nullptr;
    QLineEdit *m_shortNameBox = nullptr;
    QCheckBox *m_seasonalBox = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLabel *m_shownCodeLabel = nullptr;
    QLabel *m_positionLabel = nullptr;
    DeliveryPriceGrid *m_deliveryGrid = nullptr;
    DeliveryPriceChart *m_priceChart = nullptr;
    MarkupRulesGrid *m_markupGrid = nullptr;
    ProcessingLossGrid *m_lossGrid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QPointer<ProductPicker> m_picker;
    PickerEntries m_pickerEntries; // kept between the picker's openings

    bool m_adding = false;
    bool m_mayEdit = true;
    bool m_placed = false;
    std::optional<data::Product> m_current;
};

} // namespace catalogue
