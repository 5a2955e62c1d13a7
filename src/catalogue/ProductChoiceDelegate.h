#pragma once
// The product cell of the price-list preview edited with a list of every product, found by typing
// any part of its name or code.

#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace data {
struct ProductNames;
}

namespace catalogue {

class ProductChoiceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ProductChoiceDelegate(QObject *parent = nullptr);

    // The products offered, in stored order, after "no product".
    void setProducts(const QList<data::ProductNames> &products);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    // The model refused the choice (the preview model's lastError() says why).
    void choiceRefused() const;

private:
    QStandardItemModel *m_products;
};

} // namespace catalogue
