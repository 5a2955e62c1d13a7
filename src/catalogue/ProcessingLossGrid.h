#pragma once
// The processing-loss grid of the product card ("&Мех. обработка", sgrMeh): the standard
// preservation, the named variants or the twelve months of a seasonal product, shown as
// preservation or as yield (the setting boolProcUseInBase); variants added, deleted, made
// default and edited in place, each change stored at once.

#include "catalogue/LossVariants.h"

#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

namespace shell {
class SettingsStore;
}

namespace widgets {
class DecimalValidator;
class EditGrid;
class PopupMenu;
} // namespace widgets

namespace catalogue {

class ColumnFitting;

class ProcessingLossGrid : public QObject
{
    Q_OBJECT
public:
    // `losses`: the current product's losses (nullptr when there is none); `productCode`: its code.
    ProcessingLossGrid(QWidget *host, data::ProductRepository &products, shell::SettingsStore &settings,
                       std::function<data::ProductLosses *()> losses, std::function<int()> productCode);

    widgets::EditGrid *grid() const { return m_grid; }
    widgets::PopupMenu *popup() const { return m_popup; }
    QLineEdit *editor() const { return m_editor; }

    // The two columns with their widths from the settings.
    void setUpGrid();
    void showProcessingLosses();
    void clear();
    // Without the right to edit: the rows are shown, nothing is edited, added or deleted.
    void setReadOnly(bool readOnly);
    void addProcessingLoss();
    void deleteProcessingLoss();
    void setDefaultProcessingLoss();

    // Values shown and typed as "Выход, г" (gross mass for 100 net) instead of "Сохранность".
    bool yieldMode() const;

private:
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);
    // Stores the losses of the current product; false (and the failure shown) when they could not be.
    bool store();
    bool seasonal() const;
    // Bold with a tick and a tooltip for the variants the standard was taken from.
    void markDefaultVariants();
    void updatePopupItems();

    data::ProductRepository &m_products;
    shell::SettingsStore &m_settings;
    std::function<data::ProductLosses *()> m_losses;
    std::function<int()> m_productCode;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QLineEdit *m_editor = nullptr;
    widgets::DecimalValidator *m_valueValidator = nullptr;
    QList<LossLine> m_lines;
    ColumnFitting *m_fitting = nullptr;
    bool m_readOnly = false;
};

} // namespace catalogue
