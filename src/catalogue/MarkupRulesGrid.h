#pragma once
// The mark-up rules grid of the product card ("Правила &наценки", sgrNac): one line per point of
// sale with a rule for the product, its mark-up and the selling price it gives; points of sale
// chosen, mark-ups or selling prices typed, rules deleted, every change stored at once.

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace shell {
class SettingsStore;
}

namespace widgets {
class EditGrid;
class PopupMenu;
} // namespace widgets

namespace catalogue {

class ColumnFitting;
class MarkupRules;
class UnitPriceLookup;

class MarkupRulesGrid : public QObject
{
    Q_OBJECT
public:
    // `productCode`: the card's current product (-1 when none); `supplier`: the supplier of the
    // row selected in the delivery price grid (0 when none).
    MarkupRulesGrid(QWidget *host, MarkupRules &rules, UnitPriceLookup &prices, shell::SettingsStore &settings,
                    std::function<int()> productCode, std::function<int()> supplier);

    widgets::EditGrid *grid() const { return m_grid; }
    widgets::PopupMenu *popup() const { return m_popup; }
    QComboBox *pointOfSaleEditor() const { return m_pointOfSaleEditor; }
    QLineEdit *markupEditor() const { return m_markupEditor; }

    // The three columns with their widths from the settings.
    void setUpGrid();
    void showMarkupRules(int productCode);
    void clear();
    // Without the right to edit: the rows are shown, nothing is edited, added or deleted.
    void setReadOnly(bool readOnly);
    // An empty line for a point of sale still without a rule; stored once its point is chosen.
    void addMarkupRule();
    // Removes the rule of the selected line, without asking.
    void deleteMarkupRule();

private:
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);
    // Stores into the rule of the edited line's point of sale either a new point of sale or the
    // mark-up, then shows the rules again.
    void storeMarkupRule(std::optional<int> newPointId, double markup);
    // The base price of the selling prices; 0 (and the failure shown) when it cannot be read.
    double basePrice(int productCode);
    void updatePopupItems();

    MarkupRules &m_rules;
    UnitPriceLookup &m_prices;
    shell::SettingsStore &m_settings;
    std::function<int()> m_productCode;
    std::function<int()> m_supplier;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QComboBox *m_pointOfSaleEditor = nullptr;
    QLineEdit *m_markupEditor = nullptr;
    ColumnFitting *m_fitting = nullptr;
    // The edited line's point of sale (-1: none) and the IDs behind the list's entries.
    int m_currentPointOfSale = -1;
    QList<int> m_listedPointIds;
    bool m_readOnly = false;
};

} // namespace catalogue
