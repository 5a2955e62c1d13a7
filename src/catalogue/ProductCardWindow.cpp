/*
 * Runs the product card: name boxes, a seasonal flag, and grids for deliveries, mark-up rules and
 * processing losses, all showing the product held in m_current. The navigator finds, adds and
 * removes products; showFound takes its result, refills the card through showCurrentProduct and
 * then sets the buttons through updateActions. m_adding marks a new product whose names are being
 * typed, while m_current still holds the product shown before. Whatever leaves the product,
 * including closing the window, must first pass leaveProduct. The delivery grid drives the mark-up
 * grid and the price chart through its signals.
 */
#include "catalogue/ProductCardWindow.h"

#include "catalogue/DeliveryPriceChart.h"
#include "catalogue/DeliveryPriceGrid.h"
#include "catalogue/MarkupRulesGrid.h"
#include "catalogue/ProcessingLossGrid.h"
#include "catalogue/ProductPicker.h"
#include "data/DataStore.h"
#include "data/ServerRoles.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/CloseOnEscape.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"
#include "shell/widgets/StatusMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Also the item numbers given to the popup. 6 and 9 are left out because buildPopup uses them for
// its "-" entries.
enum PopupItem {
    ItemList = 1,
    ItemFirst = 2,
    ItemPrevious = 3,
    ItemNext = 4,
    ItemLast = 5,
    ItemAdd = 7,
    ItemDelete = 8,
    ItemStore = 10,
};

// The card's buttons take the focus when clicked too, so that the card's keys work from them.
QToolButton *cardButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip,
                        const QString &icon)
{
    QToolButton *b = squareButton(parent, name, caption, tip, icon);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The name boxes select their whole text when they get the focus.
class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    // The selection waits for the event loop, because a mouse click that gives the focus goes on
    // to place the cursor and would clear a selection made at once. With the box as context, the
    // call is dropped if the box is gone by then. The event is passed on, not consumed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ProductCardWindow::ProductCardWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_store(store), m_settings(settings), m_navigator(store.products(), store.deliveries()),
      m_prices(store, settings),
      m_markupRules(store.markupRules(), store.pointsOfSale()),
      m_placement(settings, productsSection(), {4755, 5655, 0, 0})
{
    setObjectName(u"frmProdNew"_s);
    setWindowTitle(productsSection());
    // Closing the window deletes it, so it has to be created on the heap, and pointers to it end
    // with the close.
    setAttribute(Qt::WA_DeleteOnClose);

    m_listButton = cardButton(this, u"cmdList"_s, u"..."_s, u"Поиск продуктов"_s, u"edit-find"_s);
    m_firstButton = cardButton(this, u"cmdFirst"_s, u"<<"_s, u"к первому продукту базы"_s, u"go-first"_s);
    m_previousButton = cardButton(this, u"cmdPrev"_s, u"<"_s, u"к предыдущему продукту базы"_s, u"go-previous"_s);
    m_nextButton = cardButton(this, u"cmdNext"_s, u">"_s, u"к следующему продукту базы"_s, u"go-next"_s);
    m_lastButton = cardButton(this, u"cmdLast"_s, u">>"_s, u"к последнему продукту базы"_s, u"go-last"_s);
    m_addButton = cardButton(this, u"cmdAdd"_s, u"+"_s, u"добавить новый продукт"_s, u"list-add"_s);
    m_deleteButton = cardButton(this, u"cmdDel"_s, u"-"_s, u"удалить выделенный продукт из базы"_s, u"list-remove"_s);
    m_storeButton = cardButton(this, u"cmdSave"_s, u"#"_s, u"запомнить введенные изменения"_s, u"document-save"_s);

    m_fullNameBox = new QLineEdit(this);
    m_fullNameBox->setObjectName(u"txtFullName"_s);
    m_shortNameBox = new QLineEdit(this);
    m_shortNameBox->setObjectName(u"txtShortName"_s);
    auto *selectAll = new SelectAllOnFocus(this);
    m_fullNameBox->installEventFilter(selectAll);
    m_shortNameBox->installEventFilter(selectAll);
    auto *fullNameLabel = new QLabel(u"Продукт (&полное наименование)"_s, this);
    fullNameLabel->setObjectName(u"lblFullName"_s);
    fullNameLabel->setBuddy(m_fullNameBox);
    auto *shortNameLabel = new QLabel(u"Продукт (&сокращенное наименование)"_s, this);
    shortNameLabel->setObjectName(u"lblShortName"_s);
    shortNameLabel->setBuddy(m_shortNameBox);

    m_seasonalBox = new QCheckBox(u"Се&зонный продукт"_s, this);
    m_seasonalBox->setObjectName(u"chkSeason"_s);

    // The current product's code, for whoever looks for it by name; the card keeps it in m_current.
    m_codeLabel = new QLabel(this);
    m_codeLabel->setObjectName(u"lblKod"_s);
    m_codeLabel->setToolTip(u"Код текущего продукта"_s);
    m_codeLabel->hide();
    // What the user sees of it: the code and where the product stands among all of them.
    m_shownCodeLabel = new QLabel(this);
    m_shownCodeLabel->setObjectName(u"lblCode"_s);
    m_shownCodeLabel->setToolTip(u"Код текущего продукта"_s);
    m_shownCodeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_positionLabel = new QLabel(this);
    m_positionLabel->setObjectName(u"lblPosition"_s);
    m_positionLabel->setToolTip(u"Место продукта в базе"_s);

    // The grids receive functions instead of values, so they ask for the product at the moment
    // they need it and do not have to be told about each move.
    const auto productCode = [this] { return currentProductCode(); };
    m_deliveryGrid = new DeliveryPriceGrid(this, store.deliveries(), store.suppliers(), store.units(), settings,
                                           productCode, [this] { return shownName(); });
    // The mark-up grid also asks which supplier is selected in the delivery grid, which is why the
    // delivery grid is made first.
    m_markupGrid = new MarkupRulesGrid(this, m_markupRules, m_prices, settings, productCode,
                                       [this] { return m_deliveryGrid->selectedSupplier(); });
    // While a product is being added the losses pointer is null although m_current is still set.
    // The loss grid then treats the card as having no product and cannot change the previous one.
    m_lossGrid = new ProcessingLossGrid(
        this, store.products(), settings,
        [this]() -> data::ProductLosses * { return m_current && !m_adding ? &m_current->losses : nullptr; },
        productCode);

    m_priceChart = new DeliveryPriceChart(this, store.deliveries(), store.suppliers(), store.units());

    auto *deliveriesLabel = new QLabel(u"&Цены"_s, this);
    deliveriesLabel->setObjectName(u"lblPrice"_s);
    deliveriesLabel->setBuddy(m_deliveryGrid->grid());
    auto *markupLabel = new QLabel(u"Правила &наценки"_s, this);
    markupLabel->setObjectName(u"lblNac"_s);
    markupLabel->setToolTip(u"список правил наценки для разных мест реализации"_s);
    markupLabel->setBuddy(m_markupGrid->grid());
    auto *lossLabel = new QLabel(u"&Мех. обработка"_s, this);
    lossLabel->setObjectName(u"lblMeh"_s);
    lossLabel->setToolTip(u"список вариантов потерь при механической обработке продукта"_s);
    lossLabel->setBuddy(m_lossGrid->grid());

    // Button row, and the product's code and position at its end.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QToolButton *b : {m_listButton, m_firstButton, m_previousButton, m_nextButton, m_lastButton, m_addButton,
                           m_deleteButton, m_storeButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_shownCodeLabel);
    buttons->addSpacing(16);
    buttons->addWidget(m_positionLabel);
    buttons->addSpacing(4);

    // Two name boxes of equal width.
    auto *names = new QGridLayout;
    names->setHorizontalSpacing(8);
    names->addWidget(fullNameLabel, 0, 0);
    names->addWidget(shortNameLabel, 0, 1);
    names->addWidget(m_fullNameBox, 1, 0);
    names->addWidget(m_shortNameBox, 1, 1);
    names->setColumnStretch(0, 1);
    names->setColumnStretch(1, 1);

    // Delivery and mark-up grids on the left, losses on the right; a wider card widens the
    // deliveries and rules (a stretch factor would share the width regardless of what the
    // grids ask for).
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(deliveriesLabel);
    // The price chart beside the delivery grid: each opens at the size it asks for, a wider card
    // widens both (both expand), and the user may move the border between them.
    auto *deliveries = new QSplitter(Qt::Horizontal, this);
    deliveries->setObjectName(u"splPrice"_s);
    deliveries->setChildrenCollapsible(false);
    deliveries->addWidget(m_deliveryGrid->grid());
    deliveries->addWidget(m_priceChart);
    left->addWidget(deliveries, 1);
    left->addSpacing(4);
    left->addWidget(markupLabel);
    left->addWidget(m_markupGrid->grid(), 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(m_seasonalBox);
    right->addWidget(lossLabel);
    right->addWidget(m_lossGrid->grid(), 1);
    auto *body = new QHBoxLayout;
    body->setSpacing(8);
    body->addLayout(left, 1);
    body->addLayout(right, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addLayout(names);
    layout->addLayout(body, 1);
    layout->addWidget(m_codeLabel);

    connect(m_listButton, &QToolButton::clicked, this, &ProductCardWindow::openPicker);
    connect(m_firstButton, &QToolButton::clicked, this, [this] { moveTo(ProductMove::First); });
    connect(m_previousButton, &QToolButton::clicked, this, [this] { moveTo(ProductMove::Previous); });
    connect(m_nextButton, &QToolButton::clicked, this, [this] { moveTo(ProductMove::Next); });
    connect(m_lastButton, &QToolButton::clicked, this, [this] { moveTo(ProductMove::Last); });
    connect(m_addButton, &QToolButton::clicked, this, &ProductCardWindow::startAdding);
    connect(m_deleteButton, &QToolButton::clicked, this, &ProductCardWindow::deleteCurrent);
    connect(m_storeButton, &QToolButton::clicked, this, &ProductCardWindow::storeProduct);
    for (QLineEdit *box : {m_fullNameBox, m_shortNameBox}) {
        // textEdited comes from the user's typing and not from setText, so filling the boxes with
        // a product does not switch the store button on.
        connect(box, &QLineEdit::textEdited, this, [this] { setStoreEnabled(true); });
        // Enter stores what "#" would.
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (m_storeButton->isEnabled())
                storeProduct();
        });
    }
    // clicked is sent for the user's action but not for setChecked, so showing a product or
    // resetting the box does not store anything.
    connect(m_seasonalBox, &QCheckBox::clicked, this, &ProductCardWindow::storeSeasonal);
    // The delivery grid's signals keep the dependent views in step, so the code that shows a
    // product fills the delivery grid and need not call the mark-up grid or the chart itself.
    connect(m_deliveryGrid, &DeliveryPriceGrid::baseChanged, this, &ProductCardWindow::refreshMarkupRules);
    connect(m_deliveryGrid, &DeliveryPriceGrid::noRows, m_markupGrid, &MarkupRulesGrid::clear);
    // During adding, currentProductCode still gives the previous product, so -1 is passed to keep
    // its prices out of the chart.
    connect(m_deliveryGrid, &DeliveryPriceGrid::rowsChanged, this, [this] {
        m_priceChart->showProduct(m_adding ? -1 : currentProductCode());
    });
    // cancelNameEdit returns true when it had an edit to undo, which tells the Escape handling
    // that the key has been used.
    widgets::closeOnEscape(this, [this] { return cancelNameEdit(); });

    // Opening: the grids' columns, what the user may change, then the first product shown.
    buildPopup();
    // These steps depend on their order. The grids need their columns before a product is shown,
    // and the rights must be known before showFound, because updateActions combines them with the
    // product's position when it enables the buttons. The popup has to exist before both.
    m_deliveryGrid->setUpGrid();
    m_markupGrid->setUpGrid();
    m_lossGrid->setUpGrid();
    applyRights();
    showFound(m_navigator.atPosition(1));
}

ProductCardWindow::~ProductCardWindow()
{
    if (m_picker)
        m_picker->abandon();
}

ProductPicker *ProductCardWindow::picker() const
{
    return m_picker;
}

void ProductCardWindow::buildPopup()
{
    m_popup = new widgets::PopupMenu(this, u"cPProd"_s);
    applyPopupLook(*m_popup, m_settings.windowPopupLook(productsSection()));
    // The items carry their buttons' pictures.
    QList<QIcon> icons;
    // The order of this list sets the picture numbers used below: the last argument of addItem is
    // an index into it, from 0 for the list button to 7 for the store button. A button inserted
    // here shifts the ones after it.
    for (QToolButton *b : {m_listButton, m_firstButton, m_previousButton, m_nextButton, m_lastButton, m_addButton,
                           m_deleteButton, m_storeButton})
        icons.append(b->icon());
    m_popup->setImageList(icons);
    m_popup->addItem(u"&Список"_s, u"Поиск продуктов"_s, ItemList, 0, 0);
    m_popup->addItem(u"В &начало"_s, u"к первому продукту базы"_s, ItemFirst, 0, 1);
    m_popup->addItem(u"&Предыдущий"_s, u"к предыдущему продукту базы"_s, ItemPrevious, 0, 2);
    m_popup->addItem(u"С&ледующий"_s, u"к следующему продукту базы"_s, ItemNext, 0, 3);
    m_popup->addItem(u"В &конец"_s, u"к последнему продукту базы"_s, ItemLast, 0, 4);
    m_popup->addItem(u"-"_s, QString(), 6);
    m_popup->addItem(u"&Добавить..."_s, u"добавить новый продукт"_s, ItemAdd, 0, 5);
    m_popup->addItem(u"&Удалить"_s, u"удалить выделенный продукт из базы"_s, ItemDelete, 0, 6);
    m_popup->addItem(u"-"_s, QString(), 9);
    m_popup->addItem(u"&Запомнить"_s, u"запомнить введенные изменения"_s, ItemStore, 0, 7);
    // The keys work anywhere in the card; the grids' own keys (Insert, Delete) are plain ones.
    const std::pair<PopupItem, QKeySequence> keys[] = {
        {ItemList, QKeySequence::Find},
        {ItemFirst, QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {ItemPrevious, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {ItemNext, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {ItemLast, QKeySequence(Qt::CTRL | Qt::Key_End)},
        {ItemAdd, QKeySequence::New},
        {ItemDelete, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {ItemStore, QKeySequence::Save},
    };
    for (const auto &[item, key] : keys)
        m_popup->setItemShortcut(item, key);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &ProductCardWindow::onPopupClicked);
}

void ProductCardWindow::onPopupClicked(int number)
{
    switch (number) {
    case ItemList:
        openPicker();
        break;
    case ItemFirst:
        moveTo(ProductMove::First);
        break;
    case ItemPrevious:
        moveTo(ProductMove::Previous);
        break;
    case ItemNext:
        moveTo(ProductMove::Next);
        break;
    case ItemLast:
        moveTo(ProductMove::Last);
        break;
    case ItemAdd:
        startAdding();
        break;
    case ItemDelete:
        deleteCurrent();
        break;
    case ItemStore:
        storeProduct();
        break;
    default:
        platform::showMessage(programTitle(), u"Для данной функции нет ассоциаций"_s);
        break;
    }
}

// Gives -1 without a product. While adding it still gives the product shown before, so code that
// must not touch that one has to test m_adding as well.
int ProductCardWindow::currentProductCode() const
{
    return m_current ? m_current->code : -1;
}

void ProductCardWindow::clearGrids()
{
    m_deliveryGrid->clear();
    m_priceChart->clear();
    m_markupGrid->clear();
    m_lossGrid->clear();
}

// When the search fails, m_current stays as it was and the same product is shown again. The
// buttons are set last because their state follows from m_current.
void ProductCardWindow::showFound(const ProductNavigator::Found &found)
{
    if (succeeded(found))
        m_current = *found;
    showCurrentProduct();
    updateActions();
}

void ProductCardWindow::showCurrentProduct()
{
    // Showing a product ends adding, whichever way the card got here.
    m_adding = false;
    // Without a product the grids, the code labels and the boxes are emptied, so that nothing of
    // the previous product stays visible.
    if (!m_current) {
        clearGrids();
        m_codeLabel->clear();
        m_shownCodeLabel->clear();
        platform::showMessage(programTitle(), u"Продукт не обнаружен"_s);
        m_fullNameBox->clear();
        m_shortNameBox->clear();
        m_seasonalBox->setChecked(false);
        updateTitle();
        return;
    }
    // The boxes are about to hold the stored names, so there is nothing to store.
    setStoreEnabled(false);
    // Only what changes is set, and so repainted: a move between products is quick.
    for (const auto &[box, text] : {std::pair{m_fullNameBox, m_current->fullName}, {m_shortNameBox, m_current->name}}) {
        if (box->text() != text)
            box->setText(text);
        // A long name is shown from its beginning.
        box->setCursorPosition(0);
    }
    m_seasonalBox->setChecked(m_current->losses.seasonal);
    m_codeLabel->setText(QString::number(m_current->code));
    m_shownCodeLabel->setText(u"Код: %1"_s.arg(m_current->code));
    m_lossGrid->showProcessingLosses();
    // The mark-up rules and the chart are not called from here; they follow through the delivery
    // grid's signals.
    m_deliveryGrid->showDeliveries(m_current->code);
    updateTitle();
}

// Prefers the short name and falls back to the full one when the short name is blank. Without a
// product the text is empty, and updateTitle then shows the section's name alone.
QString ProductCardWindow::shownName() const
{
    if (!m_current)
        return QString();
    return (m_current->name.trimmed().isEmpty() ? m_current->fullName : m_current->name).trimmed();
}

void ProductCardWindow::updateTitle()
{
    const QString shown = m_adding ? u"новый продукт"_s : shownName();
    QString title = shown.isEmpty() ? productsSection() : productsSection() + u" — "_s + shown;
    // Says why nothing can be changed.
    if (!m_mayEdit)
        title += u" (только просмотр)"_s;
    setWindowTitle(title);
}

void ProductCardWindow::updateActions()
{
    // Stays at its initial value when there is no product or its place cannot be found, and moving
    // and deleting are then switched off.
    ProductPosition where;
    if (m_current) {
        const auto found = m_navigator.positionOf(m_current->code);
        if (succeeded(found))
            where = *found;
    }
    // Without a current product there is nothing to move from or to delete.
    const bool any = where.position > 0;
    // At 1 of 40 only forward is on, at 40 of 40 only back, and at 1 of 1 neither.
    const bool back = any && where.position != 1;
    const bool forward = any && where.position != where.count;
    m_positionLabel->setText(any ? u"%1 из %2"_s.arg(where.position).arg(where.count) : QString());

    // A move button about to be disabled hands the focus to its neighbour in the row (enabled
    // first), not to the next control of the card.
    QWidget *focus = QApplication::focusWidget();
    // For example, "<" pressed at 2 of 5 leads to product 1: back is now off while the focus is on
    // "<", and since forward is on the focus goes to ">". With neither direction left it goes to
    // the list button.
    const bool goesBack = focus == m_firstButton || focus == m_previousButton;
    const bool goesForward = focus == m_nextButton || focus == m_lastButton;
    if ((goesBack && !back) || (goesForward && !forward)) {
        QToolButton *neighbour = goesBack ? (forward ? m_nextButton : m_listButton)
                                          : (back ? m_previousButton : m_listButton);
        // Qt does not give the focus to a disabled widget, so the neighbour is enabled first. This
        // has to come before the calls below that disable the focused button, since disabling it
        // would make Qt move the focus by itself.
        neighbour->setEnabled(true);
        neighbour->setFocus(Qt::OtherFocusReason);
    }
    m_firstButton->setEnabled(back);
    m_previousButton->setEnabled(back);
    m_popup->setItemEnabled(ItemFirst, back);
    m_popup->setItemEnabled(ItemPrevious, back);
    m_nextButton->setEnabled(forward);
    m_lastButton->setEnabled(forward);
    m_popup->setItemEnabled(ItemNext, forward);
    m_popup->setItemEnabled(ItemLast, forward);
    setStoreEnabled(false);
    setDeleteEnabled(any);
    // Undoes the disabling by startAdding.
    setGridsEnabled(true);
}

void ProductCardWindow::applyRights()
{
    // Rights that cannot be read leave everything offered: the server refuses what the role
    // may not do anyway, and says so.
    if (const auto rights = data::accessRights(m_store))
        m_mayEdit = rights->editCatalogue;
    // Read-only rather than disabled, so the names can still be selected and copied.
    for (QLineEdit *box : {m_fullNameBox, m_shortNameBox})
        box->setReadOnly(!m_mayEdit);
    m_addButton->setEnabled(m_mayEdit);
    m_popup->setItemEnabled(ItemAdd, m_mayEdit);
    m_deliveryGrid->setReadOnly(!m_mayEdit);
    m_markupGrid->setReadOnly(!m_mayEdit);
    m_lossGrid->setReadOnly(!m_mayEdit);
    m_seasonalBox->setEnabled(m_mayEdit);
}

// The right to edit is combined in here, so callers ask for what the card's state allows and need
// not test m_mayEdit. The button and its menu item change together.
void ProductCardWindow::setStoreEnabled(bool on)
{
    m_storeButton->setEnabled(on && m_mayEdit);
    m_popup->setItemEnabled(ItemStore, on && m_mayEdit);
}

void ProductCardWindow::setDeleteEnabled(bool on)
{
    m_deleteButton->setEnabled(on && m_mayEdit);
    m_popup->setItemEnabled(ItemDelete, on && m_mayEdit);
}

// The grids are enabled without regard to the right to edit, because setReadOnly has already
// restricted them and their rows should stay browsable. A check box has no read-only state, so it
// is disabled instead.
void ProductCardWindow::setGridsEnabled(bool on)
{
    m_deliveryGrid->grid()->setEnabled(on);
    m_markupGrid->grid()->setEnabled(on);
    m_lossGrid->grid()->setEnabled(on);
    m_seasonalBox->setEnabled(on && m_mayEdit);
}

// Does nothing while adding, when the current code still belongs to the previous product.
void ProductCardWindow::refreshMarkupRules()
{
    const int code = currentProductCode();
    if (code >= 0 && !m_adding)
        m_markupGrid->showMarkupRules(code);
}

// A new product counts as unstored once either name has more than blanks. For an existing one the
// comparison is exact, so even an added space counts. True without m_adding implies that m_current
// is set, and cancelNameEdit relies on this.
bool ProductCardWindow::hasUnstoredNames() const
{
    const QString fullName = m_fullNameBox->text();
    const QString name = m_shortNameBox->text();
    if (m_adding)
        return !fullName.trimmed().isEmpty() || !name.trimmed().isEmpty();
    return m_current && (fullName != m_current->fullName || name != m_current->name);
}

// True means the caller may go on; false means the card must stay on this product.
bool ProductCardWindow::leaveProduct()
{
    // Open cell edits are ended first, while the callbacks still give the product the cells belong
    // to. After a move the typed value would meet another product.
    for (widgets::EditGrid *grid : {m_deliveryGrid->grid(), m_markupGrid->grid(), m_lossGrid->grid()}) {
        if (grid->isEditing())
            grid->endEdit();
    }
    if (!hasUnstoredNames())
        return true;
    switch (platform::dialogs().message(programTitle(), u"Сохранить изменения?"_s, platform::Icon::Question,
                                        platform::Buttons::YesNoCancel)) {
    case platform::Answer::Yes:
        // A failed store also returns false, so the typed names are not lost by moving on.
        return storeProduct();
    case platform::Answer::No:
        // Nothing is reset here; the caller replaces the boxes' contents or closes the card.
        return true;
    default:
        return false;
    }
}

// Returns true when there was an edit to undo. In adding mode that holds even with both boxes
// empty, since leaving the mode is itself the undoing.
bool ProductCardWindow::cancelNameEdit()
{
    if (m_adding) {
        // Back to the product shown before "+" (none in an empty base).
        m_adding = false;
        if (m_current) {
            showCurrentProduct();
        } else {
            m_fullNameBox->clear();
            m_shortNameBox->clear();
            updateTitle();
        }
        // Turns the grids and the delete button back on and shows the position again, all of which
        // startAdding had switched off or cleared.
        updateActions();
        return true;
    }
    if (!hasUnstoredNames())
        return false;
    m_fullNameBox->setText(m_current->fullName);
    m_shortNameBox->setText(m_current->name);
    setStoreEnabled(false);
    return true;
}

void ProductCardWindow::moveTo(ProductMove move)
{
    if (!leaveProduct())
        return;
    // Moving while adding abandons the new product.
    m_adding = false;
    // The code is read after leaveProduct on purpose: answering Yes there may have added a
    // product, and the move then starts from the new one.
    showFound(m_navigator.move(currentProductCode(), move));
}

// Positions count from 1, as in the constructor's call for the first product.
void ProductCardWindow::chooseProductPosition(int p)
{
    if (!leaveProduct())
        return;
    m_adding = false;
    showFound(m_navigator.atPosition(p));
}

void ProductCardWindow::startAdding()
{
    if (!leaveProduct())
        return;
    // Set after leaveProduct, because hasUnstoredNames judges the boxes differently in this mode.
    // m_current is kept so that Escape can return to it.
    m_adding = true;
    setDeleteEnabled(false);
    // On from the start, before anything is typed; storeProduct itself refuses two blank names.
    setStoreEnabled(true);
    m_fullNameBox->clear();
    m_shortNameBox->clear();
    clearGrids();
    // Deliveries, rules and losses are stored under a product code, which the new product does not
    // have until its names are stored.
    setGridsEnabled(false);
    m_fullNameBox->setFocus();
    m_positionLabel->clear();
    m_shownCodeLabel->clear();
    updateTitle();
}

// Adds a product or renames the current one, and returns whether it was stored. On failure the
// boxes keep what was typed.
bool ProductCardWindow::storeProduct()
{
    const QString name = m_shortNameBox->text();
    const QString fullName = m_fullNameBox->text();
    // Products may share names, but a product without any cannot be told from the others.
    if (name.trimmed().isEmpty() && fullName.trimmed().isEmpty()) {
        platform::showMessage(programTitle(), u"Введите наименование продукта"_s, platform::Icon::Warning);
        m_fullNameBox->setFocus();
        return false;
    }
    // With no current product, names typed into the empty card also make a new one.
    if (m_adding || !m_current) {
        const auto code = m_navigator.add(name, fullName);
        if (!succeeded(code))
            return false;
        m_adding = false;
        setStoreEnabled(false);
        setGridsEnabled(true);
        setDeleteEnabled(true);
        // Reads the new product back by its code, so m_current and the position come from the
        // store and not from the boxes. shownName in the message below depends on this.
        showFound(m_navigator.find(*code));
        widgets::showStatusMessage(this, u"Добавлен продукт «%1», код %2"_s.arg(shownName()).arg(*code));
        return true;
    }
    const auto stored = m_store.products().setNames(m_current->code, name, fullName);
    // The call can succeed and still report false for the change itself, so both are tested.
    if (!succeeded(stored) || !*stored)
        return false;
    // Updating the copy makes hasUnstoredNames false again without reading the product anew.
    m_current->name = name;
    m_current->fullName = fullName;
    setStoreEnabled(false);
    setGridsEnabled(true);
    setDeleteEnabled(true);
    updateTitle();
    widgets::showStatusMessage(this, u"Сохранён продукт «%1»"_s.arg(shownName()));
    return true;
}

void ProductCardWindow::deleteCurrent()
{
    if (!m_current || m_adding)
        return;
    if (!platform::askToDelete(programTitle(), u"Удалить продукт - '"_s + m_fullNameBox->text() + u"' ?"_s))
        return;
    // Taken now, because m_current is replaced before the card is shown again.
    const QString removed = shownName();
    const auto removal = m_navigator.remove(m_current->code);
    if (!succeeded(removal) || !removal->removed)
        return;
    widgets::showStatusMessage(this, u"Удалён продукт «%1»"_s.arg(removed));
    setStoreEnabled(false);
    // The removal also says which product to show in place of the deleted one. If there is none,
    // showCurrentProduct empties the card.
    m_current = removal->shownNext;
    showCurrentProduct();
    updateActions();
}

// The box has already changed when this runs, so a failed store has to set it back to the value in
// m_current.
void ProductCardWindow::storeSeasonal(bool checked)
{
    if (!m_current)
        return;
    const auto stored = m_store.products().setSeasonal(m_current->code, checked);
    if (!succeeded(stored) || !*stored) {
        m_seasonalBox->setChecked(m_current->losses.seasonal);
        return;
    }
    m_current->losses.seasonal = checked;
    // The loss grid must be refilled, because a seasonal product shows twelve months where another
    // shows its variants.
    m_lossGrid->showProcessingLosses();
}

void ProductCardWindow::openPicker()
{
    // A picker that is already open stays as it is and no second one is made.
    if (m_picker && m_picker->isVisible())
        return;
    // The entries are refreshed at each opening, so products added or renamed in the card can be
    // found. The picker opens even if the refresh does not succeed.
    succeeded(m_pickerEntries.refresh(m_store.products()));
    m_picker = new ProductPicker(this, m_pickerEntries);
    const QPoint below = m_listButton->mapToGlobal(QPoint(0, m_listButton->height() + 4));
    m_picker->move(below);
    m_picker->show();
    m_picker->activateWindow();
}

QSize ProductCardWindow::defaultSize(const QWidget *frame) const
{
    // The frame's size for the layout's wish: every grid with its rows and whole columns.
    QSize size = frame->sizeHint();
    // The room is the parent's area if the frame has a parent, otherwise the free part of the
    // screen. With neither, the rectangle is invalid and the wished size is left uncut.
    const QRect room = frame->parentWidget() ? frame->parentWidget()->rect()
                                             : (screen() ? screen()->availableGeometry() : QRect());
    if (room.isValid())
        size = size.boundedTo(room.size());
    return size;
}

void ProductCardWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the window is hidden and shown, but the placement is
    // restored just once.
    if (!m_placed) {
        m_placed = true;
        QWidget *frame = widgets::WindowPlacementKeeper::frameOf(this);
        // A stored placement wins; without one the card opens at the size its grids ask for.
        constexpr int px = shell::kTwipsPerPixel;
        const QSize size = defaultSize(frame);
        // Height comes before width here, and both are converted from pixels to twips.
        m_placement.setDefaults({size.height() * px, size.width() * px, 0, 0});
        m_placement.restore(frame);
        m_placement.save(frame);
    }
}

void ProductCardWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open, both after Cancel and after a store that failed.
    if (!leaveProduct()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ProductCardWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes before the first placement come from building the layout; saving them would
    // overwrite the stored placement before it is restored.
    if (m_placed)
        m_placement.save(widgets::WindowPlacementKeeper::frameOf(this));
}

void ProductCardWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_popup->showAt(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ProductCardWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu) {
        // The key event carries no position, so the menu opens at the mouse pointer.
        m_popup->showAt(QCursor::pos());
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace catalogue
