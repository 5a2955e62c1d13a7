#pragma once
// The lines of a price-list import as the preview grid shows them: what the file says, the
// product and unit found, the price the costing uses today and the change. The product cell
// takes the user's choice of product.

#include <QAbstractTableModel>

namespace catalogue {

class PriceListImport;

class PriceListPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Line, Code, Name, FileUnit, Price, Product, Unit, Before, Change, Note, ColumnCount };
    enum Role {
        NeedsAttentionRole = Qt::UserRole + 1, // bool: no row will be written, or the price jumped
        ProductCodeRole,                       // int: the line's product, 0 for none; settable
    };

    explicit PriceListPreviewModel(QObject *parent = nullptr);

    // The import shown (not owned; nullptr: none). Its lines are read again on every call.
    void setImport(PriceListImport *import);
    PriceListImport *import() const { return m_import; }
    // The lines were written: nothing can be chosen any more.
    void setReadOnly(bool readOnly);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // ProductCodeRole on the product column: the product chosen for the line. False (and
    // lastError()) when the import refused it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QString lastError() const { return m_lastError; }

signals:
    void productChosen(int row);

private:
    PriceListImport *m_import = nullptr;
    bool m_readOnly = false;
    QString m_lastError;
};

} // namespace catalogue
