/*
 * Edits a price-list cell through an editable combo box fed by one item model, which the delegate
 * owns and each editor shares. setProducts fills that model, so it has to run before an editor can
 * offer products. The view then creates the editor, selects the cell's present code in it and, on
 * commit, turns the text back into a code for the preview model.
 */
#include "catalogue/ProductChoiceDelegate.h"

#include "catalogue/PriceListPreviewModel.h"
#include "data/ProductRepository.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

constexpr int kCodeRole = Qt::UserRole + 1;

} // namespace

ProductChoiceDelegate::ProductChoiceDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_products(new QStandardItemModel(this))
{
}

void ProductChoiceDelegate::setProducts(const QList<data::ProductNames> &products)
{
    // Rebuilds the list from scratch; row 0 is the "no product" entry with code 0, which
    // setEditorData falls back on.
    m_products->clear();
    QList<QStandardItem *> items;
    items.reserve(products.size() + 1);
    auto *none = new QStandardItem(u"(нет продукта)"_s);
    none->setData(0, kCodeRole);
    items.append(none);
    for (const data::ProductNames &p : products) {
        // Code 0 is taken by the "no product" entry, so codes of zero or below are left out.
        if (p.code <= 0)
            continue;
        const QString name = p.fullName.trimmed().isEmpty() ? p.name : p.fullName;
        // The code in the text keeps products of the same name apart and lets typed digits find
        // them.
        auto *item = new QStandardItem(u"%1 (код %2)"_s.arg(name, QString::number(p.code)));
        item->setData(p.code, kCodeRole);
        items.append(item);
    }
    // Appending the rows in one call spares attached views a signal per product.
    m_products->invisibleRootItem()->appendRows(items);
}

QWidget *ProductChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(u"cboProduct"_s);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Twenty thousand names are not measured to size the box.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(20);
    combo->setModel(m_products);
    auto *completer = new QCompleter(m_products, combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    combo->setCompleter(completer);
    // An entry chosen (from the list, from the completions, or typed whole and Enter) is taken
    // at once, as a user expects of a list.
    auto *self = const_cast<ProductChoiceDelegate *>(this);
    connect(combo, &QComboBox::activated, self, [self, combo] {
        // Commit must come first, since closing gives up the editor whose text setModelData reads.
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void ProductChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const int code = index.data(PriceListPreviewModel::ProductCodeRole).toInt();
    const QModelIndexList found = m_products->match(m_products->index(0, 0), kCodeRole, code, 1, Qt::MatchExactly);
    combo->setCurrentIndex(found.isEmpty() ? 0 : found.first().row());
    combo->lineEdit()->selectAll();
}

void ProductChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    // A typed text that names no entry leaves the line as it was.
    const int entry = combo->findText(combo->currentText(), Qt::MatchFixedString);
    if (entry < 0)
        return;
    const int code = m_products->item(entry)->data(kCodeRole).toInt();
    // An unchanged choice writes nothing to the model.
    if (code == index.data(PriceListPreviewModel::ProductCodeRole).toInt())
        return;
    if (!model->setData(index, code, PriceListPreviewModel::ProductCodeRole))
        emit choiceRefused();
}

void ProductChoiceDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const
{
    // Widens narrow cells to 360 pixels: a 200-pixel cell gains 160, a 500-pixel one nothing.
    editor->setGeometry(option.rect.adjusted(0, 0, std::max(0, 360 - option.rect.width()), 0));
}

} // namespace catalogue
