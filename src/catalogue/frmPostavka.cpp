/*
 * A dialog that collects one new delivery and hands it on through the delivered() signal; it
 * stores nothing itself. The constructor fills the two lists with names and keeps each ID as the
 * entry's data. onOk() checks the numbers, then the two choices, and emits the record only when
 * all of them hold; a refusal leaves the dialog open with its entries.
 */
#include "catalogue/frmPostavka.h"

#include "catalogue/WindowSupport.h"
#include "platform/Dialogs.h"
#include "shell/Helpers.h"
#include "shell/Numbers.h"
#include "shell/widgets/CharFilter.h"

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

QLineEdit *numberBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // The filter judges one character at a time, so allowed characters may still not add up to a
    // number; onOk() parses the whole text.
    new widgets::CharFilter(box, [](int code) { return shell::IsNumKey(code); });
    return box;
}

} // namespace

frmPostavka::frmPostavka(const QList<NamedId> &suppliers, const QList<NamedId> &units, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmPostavka"_s);
    setWindowTitle(u"Новая поставка"_s);
    // The dialog deletes itself once closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(u"cboPostav"_s);
    for (const NamedId &s : suppliers)
        m_supplier->addItem(s.name, s.id);
    m_kol = numberBox(this, u"txtKol"_s);
    m_price = numberBox(this, u"txtPrice"_s);
    m_nac = numberBox(this, u"txtNac"_s);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(u"dtpDate"_s);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"dd.MM.yyyy"_s);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(u"cboEdI"_s);
    for (const NamedId &u : units)
        m_unit->addItem(u.name, u.id);

    auto *form = new QFormLayout;
    form->addRow(u"&Поставщик"_s, m_supplier);
    form->addRow(u"&Количество"_s, m_kol);
    form->addRow(u"&Цена за 1 ед."_s, m_price);
    form->addRow(u"&Наценка, %"_s, m_nac);
    form->addRow(u"&Дата поступления"_s, m_date);
    form->addRow(u"&Ед.изм."_s, m_unit);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"Отмена"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"cmdCancel"_s);
    connect(ok, &QPushButton::clicked, this, &frmPostavka::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void frmPostavka::onOk()
{
    struct Field
    {
        QLineEdit *box;
        double *target;
    };
    NewDelivery d;
    // Pairs each box with the member it fills, so all three share one check. The first wrong
    // number stops the loop and gets the focus.
    for (const Field &f : {Field{m_kol, &d.kol}, Field{m_price, &d.price}, Field{m_nac, &d.nac}}) {
        const QString text = f.box->text().trimmed();
        // Stays true for an empty box, which is not parsed and counts as 0.
        bool ok = true;
        *f.target = text.isEmpty() ? 0.0 : shell::parseNumber(text, &ok);
        if (!ok) {
            platform::showMessage(programTitle(), u"Введено неверное число"_s, platform::Icon::Warning);
            f.box->setFocus();
            return;
        }
    }
    // The index is -1 when a list has no entries, so without suppliers or units no delivery can be
    // entered.
    if (m_supplier->currentIndex() < 0 || m_unit->currentIndex() < 0) {
        platform::showMessage(programTitle(), u"Выберите поставщика и единицу измерения"_s, platform::Icon::Warning);
        return;
    }
    d.supplierId = m_supplier->currentData().toInt();
    d.unitId = m_unit->currentData().toInt();
    d.date = m_date->date();
    // Sent before accept(), which closes the dialog and so leads to its deletion.
    emit delivered(d);
    accept();
}

} // namespace catalogue
