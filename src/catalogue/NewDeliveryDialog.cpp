/*
 * Collects one delivery in a form and hands it on only when it is complete. On OK, acceptEntry
 * goes through the fields in the order of the form and stops at the first one that fails; refuse
 * then names the problem and puts the focus there, leaving the dialog open with its entries. When
 * everything passes, the values leave through the delivered signal and the dialog closes. Nothing
 * is stored here.
 */
#include "catalogue/NewDeliveryDialog.h"

#include "catalogue/WindowSupport.h"
#include "platform/Dialogs.h"
#include "shell/Numbers.h"
#include "shell/widgets/DecimalInput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// The parent owns the box. Whether it may stay empty is decided in acceptEntry.
QLineEdit *numberBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    widgets::makeDecimalInput(box);
    return box;
}

} // namespace

NewDeliveryDialog::NewDeliveryDialog(const QList<data::Supplier> &suppliers, const QList<data::Unit> &units,
                                     std::optional<int> unitId, const QString &productName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmPostavka"_s);
    // Trimmed first, so that a name of blanks gives the plain title without a trailing dash.
    const QString product = productName.trimmed();
    setWindowTitle(product.isEmpty() ? u"Новая поставка"_s : u"Новая поставка — "_s + product);
    // The dialog deletes itself once closed, so it must be created with new, and a caller must not
    // use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    m_supplierCombo = new QComboBox(this);
    m_supplierCombo->setObjectName(u"cboPostav"_s);
    // The ID travels with the entry as item data, so the order of the list does not matter when
    // the choice is read.
    for (const data::Supplier &s : suppliers)
        m_supplierCombo->addItem(s.name, s.id);
    m_supplierCombo->setPlaceholderText(u"(выберите поставщика)"_s);
    // A combo box selects its first item as soon as it is added; -1 undoes that, so the user has
    // to choose and the placeholder shows.
    m_supplierCombo->setCurrentIndex(-1);
    m_quantityBox = numberBox(this, u"txtKol"_s);
    m_priceBox = numberBox(this, u"txtPrice"_s);
    m_markupBox = numberBox(this, u"txtNac"_s);
    m_dateEdit = new QDateEdit(QDate::currentDate(), this);
    m_dateEdit->setObjectName(u"dtpDate"_s);
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(u"dd.MM.yyyy"_s);
    m_unitCombo = new QComboBox(this);
    m_unitCombo->setObjectName(u"cboEdI"_s);
    for (const data::Unit &u : units)
        m_unitCombo->addItem(u.shortName, u.id);
    m_unitCombo->setPlaceholderText(u"(выберите единицу)"_s);
    // findData gives -1 for a unit that is not in the list, which leaves the box unchosen just as
    // an empty `unitId` does.
    m_unitCombo->setCurrentIndex(unitId ? m_unitCombo->findData(*unitId) : -1);

    auto *form = new QFormLayout;
    form->addRow(u"&Поставщик"_s, m_supplierCombo);
    form->addRow(u"&Количество"_s, m_quantityBox);
    form->addRow(u"&Цена за 1 ед."_s, m_priceBox);
    form->addRow(u"&Наценка, %"_s, m_markupBox);
    form->addRow(u"&Дата поступления"_s, m_dateEdit);
    form->addRow(u"&Ед.изм."_s, m_unitCombo);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"Отмена"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"cmdCancel"_s);
    // OK goes to acceptEntry and not straight to accept(), which would close the dialog unchecked.
    connect(ok, &QPushButton::clicked, this, &NewDeliveryDialog::acceptEntry);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void NewDeliveryDialog::refuse(const QString &text, QWidget *field)
{
    platform::showMessage(programTitle(), text, platform::Icon::Warning);
    field->setFocus();
}

void NewDeliveryDialog::acceptEntry()
{
    if (m_supplierCombo->currentIndex() < 0)
        return refuse(u"Выберите поставщика"_s, m_supplierCombo);
    // Ties a box to the member of `d` it fills and to the message for an empty one, so that one
    // loop checks the three numbers.
    struct Field
    {
        QLineEdit *box;
        double *target;
        const char16_t *missing; // nullptr: may stay empty (0)
    };
    data::NewDelivery d;
    for (const Field &f : {Field{m_quantityBox, &d.quantity, u"Введите количество"},
                           Field{m_priceBox, &d.price, u"Введите цену за 1 ед."},
                           Field{m_markupBox, &d.markup, nullptr}}) {
        const QString text = f.box->text().trimmed();
        if (text.isEmpty() && f.missing)
            return refuse(QString::fromUtf16(f.missing), f.box);
        // Starts as true because empty text is not parsed: an empty mark-up passes as 0, while
        // text that parseNumber rejects clears the flag.
        bool ok = true;
        *f.target = text.isEmpty() ? 0.0 : shell::parseNumber(text, &ok);
        if (!ok)
            return refuse(u"Введено неверное число"_s, f.box);
    }
    // The date needs no check, as the date box starts with today and always holds a date.
    if (m_unitCombo->currentIndex() < 0)
        return refuse(u"Выберите единицу измерения"_s, m_unitCombo);
    d.supplierId = m_supplierCombo->currentData().toInt();
    d.unitId = m_unitCombo->currentData().toInt();
    d.date = m_dateEdit->date();
    // Raised before accept(), so that slots connected directly have run by the time the dialog
    // closes.
    emit delivered(d);
    accept();
}

} // namespace catalogue
