#pragma once
// The window «Импорт прайс-листа»: a supplier's price list (.xlsx or .csv) chosen with its
// supplier, date and columns, shown line by line with the product and the price each line will
// give, a product chosen for a line the import did not match, and then written as delivery rows
// with the report. The columns are remembered per supplier.

#include "catalogue/PriceListImport.h"
#include "catalogue/PriceListSource.h"
#include "shell/widgets/WindowPlacementKeeper.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class QToolButton;

namespace data {
class DataStore;
}

namespace shell {
class SettingsStore;
}

namespace catalogue {

class PriceListPreviewModel;
class ProductChoiceDelegate;

class PriceListImportWindow : public QWidget
{
    Q_OBJECT
public:
    PriceListImportWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent = nullptr);
    ~PriceListImportWindow() override;

    // The columns, header rows, supplier and date as the controls hold them.
    PriceListMapping mapping() const;
    int supplierId() const;

    // Reads the file and shows its lines; false (after a message) when the list is refused.
    bool preview();
    // Writes the lines shown, after the user's Yes; false when nothing was written.
    bool apply();
    // The import shown; nullptr before a preview or after a change of file, supplier, date or
    // columns.
    const PriceListImport *currentImport() const { return m_import ? &*m_import : nullptr; }
    PriceListPreviewModel *previewModel() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void browse();
    void loadSuppliers();
    void supplierChanged();
    void showMapping(const PriceListMapping &mapping);
    // The columns offered: the file's (with their captions) once it is read, else A to Z.
    void fillColumnBoxes();
    // The file's table, read again only when the file changed.
    shell::Result<SourceTable> table();
    void markStale();
    void updateSummary();
    // The name and product columns widened to their longest visible text where the grid has room
    // (the note column keeps the rest, at least its caption), unless the user set widths.
    void fitNameColumns();
    void showReport();
    QString supplierName() const;

    data::DataStore &m_store;
    shell::SettingsStore &m_settings;
    widgets::WindowPlacementKeeper m_placement;
    bool m_placed = false;
    bool m_mayWrite = true;

    QLineEdit *m_file = nullptr;
    QToolButton *m_browse = nullptr;
    QComboBox *m_supplier = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_codeColumn = nullptr;
    QComboBox *m_nameColumn = nullptr;
    QComboBox *m_priceColumn = nullptr;
    QComboBox *m_unitColumn = nullptr;
    QSpinBox *m_headerRows = nullptr;
    QPushButton *m_preview = nullptr;
    QCheckBox *m_problemsOnly = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_report = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_close = nullptr;

    PriceListPreviewModel *m_model = nullptr;
    QSortFilterProxyModel *m_filter = nullptr;
    ProductChoiceDelegate *m_delegate = nullptr;

    std::optional<SourceTable> m_table; // the file last read, and when it was written
    QString m_tablePath;
    QDateTime m_tableModified;
    qint64 m_tableSize = -1;
    std::optional<PriceListImport> m_import;
    ImportHeading m_heading;
    bool m_filling = false; // the controls are being filled: no change of the user's
    bool m_fittingColumns = false;
    bool m_userColumnWidths = false; // a column was dragged: its widths are the user's
};

} // namespace catalogue
