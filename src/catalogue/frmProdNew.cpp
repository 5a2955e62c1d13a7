/*
 * Runs a card that shows one product at a time; buttons and popup lead to the same actions. The
 * hidden label holds the current product's code, which the grids and the moves read back, while
 * m_current keeps the row as read. An action that changes the product moves the store's position,
 * then calls Show_Act_Prod to fill the card and Button to set what may be clicked, in that order,
 * because Button reads the label just filled. The mark-up grid is filled through the price grid's
 * baseChanged signal and cleared by noRows.
 */
#include "catalogue/frmProdNew.h"

#include "catalogue/LossGrid.h"
#include "catalogue/NacGrid.h"
#include "catalogue/PriceGrid.h"
#include "catalogue/WindowSupport.h"
#include "catalogue/cboProd.h"
#include "platform/Dialogs.h"
#include "shell/widgets/EditGrid.h"
#include "shell/widgets/PopupMenu.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidgetItem>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Numbers of the popup's items, used both to tell which one was clicked and to enable or disable
// it. 6 and 9 are missing because the separators take them in buildPopup.
enum PopupItem {
    ItemList = 1,
    ItemFirst = 2,
    ItemPrev = 3,
    ItemNext = 4,
    ItemLast = 5,
    ItemAdd = 7,
    ItemDel = 8,
    ItemSave = 10,
};

QToolButton *squareButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tip);
    const int side = b->fontMetrics().height() + 12;
    b->setFixedSize(side, side);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Header captions too long for their column end in "..." instead of being cut at both sides.
class ElidingHeaderStyle final : public QProxyStyle
{
public:
    // QWidget::setStyle takes no ownership, so the style is made a child of the header and dies
    // with it. With a null base it draws through Qt's default style.
    explicit ElidingHeaderStyle(QObject *owner) : QProxyStyle(nullptr) { setParent(owner); }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_HeaderLabel) {
            if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
                // The option is const, so the text is shortened in a copy. Four pixels are kept
                // free: a section 100 wide leaves 96 for the text.
                QStyleOptionHeader elided = *header;
                const int room = header->rect.width() - 4;
                elided.text = header->fontMetrics.elidedText(header->text, Qt::ElideRight, room);
                QProxyStyle::drawControl(element, &elided, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The whole text of a grid cell or column caption that its column is too narrow for comes up as
// its tooltip.
class FullTextTips final : public QObject
{
public:
    // Tooltip events of a scroll area arrive at its viewport, not at the grid or the header
    // itself, so the filter sits on both viewports. As the grid's child it lives as long as the
    // grid.
    explicit FullTextTips(widgets::EditGrid *grid) : QObject(grid), m_grid(grid)
    {
        grid->viewport()->installEventFilter(this);
        grid->horizontalHeader()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        const auto *help = static_cast<QHelpEvent *>(event);
        QString text;
        int room = 0;
        QHeaderView *header = m_grid->horizontalHeader();
        // help->pos() is relative to the watched viewport, so the same point means a section in
        // one and a cell in the other. Past the last column logicalIndexAt gives -1, which leaves
        // the text empty and shows no tip.
        if (watched == header->viewport()) {
            const int col = header->logicalIndexAt(help->pos());
            if (const QTableWidgetItem *caption = col >= 0 ? m_grid->horizontalHeaderItem(col) : nullptr) {
                text = caption->text();
                room = header->sectionSize(col) - 4;
            }
        } else if (const QTableWidgetItem *cell = m_grid->itemAt(help->pos())) {
            text = cell->text();
            room = m_grid->visualItemRect(cell).width() - 6;
        }
        if (!text.isEmpty() && m_grid->fontMetrics().horizontalAdvance(text) > room)
            QToolTip::showText(help->globalPos(), text, static_cast<QWidget *>(watched));
        else
            QToolTip::hideText();
        return true;
    }

private:
    widgets::EditGrid *m_grid;
};

// A grid is at least as wide as its visible columns (up to a sensible limit, beyond which it
// scrolls) and shows its header and a few rows.
void fitGridToColumns(widgets::EditGrid *grid, int rows)
{
    constexpr int maxColumnsWidth = 600;
    QHeaderView *header = grid->horizontalHeader();
    header->setStyle(new ElidingHeaderStyle(header));
    new FullTextTips(grid);
    int columns = 0;
    // colWidth counts columns from 1, isColumnHidden from 0, hence c - 1. Visible widths of 200,
    // 150 and 50 ask for 400 plus frame and scroll bar; a sum of 750 is held at 600.
    for (int c = 1; c <= grid->cols(); ++c) {
        if (!grid->isColumnHidden(c - 1))
            columns += grid->colWidth(c);
    }
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    grid->setMinimumWidth(std::min(columns, maxColumnsWidth) + frame + scrollBar);
    grid->setMinimumHeight(header->sizeHint().height() + rows * grid->verticalHeader()->defaultSectionSize()
                           + frame + scrollBar);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The name boxes select their whole text when they get the focus (select_All_Str).
class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Selection waits for the next turn of the event loop: when a click brings the focus,
            // the mouse press that follows would otherwise clear it at once. With box as context,
            // the call is dropped if the box is destroyed first.
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

frmProdNew::frmProdNew(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"frmProdNew"_s);
    setWindowTitle(u"Продукты"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    m_cmdList = squareButton(this, u"cmdList"_s, u"..."_s, u"Поиск продуктов"_s);
    m_cmdFirst = squareButton(this, u"cmdFirst"_s, u"<<"_s, u"к первому продукту базы"_s);
    m_cmdPrev = squareButton(this, u"cmdPrev"_s, u"<"_s, u"к предыдущему продукту базы"_s);
    m_cmdNext = squareButton(this, u"cmdNext"_s, u">"_s, u"к следующему продукту базы"_s);
    m_cmdLast = squareButton(this, u"cmdLast"_s, u">>"_s, u"к последнему продукту базы"_s);
    m_cmdAdd = squareButton(this, u"cmdAdd"_s, u"+"_s, u"добавить новый продукт"_s);
    m_cmdDel = squareButton(this, u"cmdDel"_s, u"-"_s, u"удалить выделенный продукт из базы"_s);
    m_cmdSave = squareButton(this, u"cmdSave"_s, u"#"_s, u"запомнить введенные изменения"_s);

    m_txtFull = new QLineEdit(this);
    m_txtFull->setObjectName(u"txtFullName"_s);
    m_txtShort = new QLineEdit(this);
    m_txtShort->setObjectName(u"txtShortName"_s);
    auto *selectAll = new SelectAllOnFocus(this);
    m_txtFull->installEventFilter(selectAll);
    m_txtShort->installEventFilter(selectAll);
    auto *lblFull = new QLabel(u"Продукт (&полное наименование)"_s, this);
    lblFull->setObjectName(u"lblFullName"_s);
    lblFull->setBuddy(m_txtFull);
    auto *lblShort = new QLabel(u"Продукт (&сокращенное наименование)"_s, this);
    lblShort->setObjectName(u"lblShortName"_s);
    lblShort->setBuddy(m_txtShort);

    m_chkSeason = new QCheckBox(u"Се&зонный продукт"_s, this);
    m_chkSeason->setObjectName(u"chkSeason"_s);

    m_lblKod = new QLabel(this);
    m_lblKod->setObjectName(u"lblKod"_s);
    m_lblKod->setToolTip(u"Код текущего продукта"_s);
    m_lblKod->hide();

    m_price = new PriceGrid(this, [this] { return Show_Kod_Act_Prod(); });
    m_nac = new NacGrid(this, [this] { return Show_Kod_Act_Prod(); }, [this] { return m_price->selectedSupplier(); });
    // The loss grid is given m_current's own data, not a copy, and gets null while there is no
    // product or a new one is being typed.
    m_loss = new LossGrid(
        this, [this]() -> LossData * { return m_hasProduct && !m_adding ? &m_current.loss : nullptr; },
        [this] { return Show_Kod_Act_Prod(); });

    auto *lblPrice = new QLabel(u"&Цены"_s, this);
    lblPrice->setObjectName(u"lblPrice"_s);
    lblPrice->setBuddy(m_price->grid());
    auto *lblNac = new QLabel(u"Правила &наценки"_s, this);
    lblNac->setObjectName(u"lblNac"_s);
    lblNac->setToolTip(u"список правил наценки для разных мест реализации"_s);
    lblNac->setBuddy(m_nac->grid());
    auto *lblMeh = new QLabel(u"&Мех. обработка"_s, this);
    lblMeh->setObjectName(u"lblMeh"_s);
    lblMeh->setToolTip(u"список вариантов потерь при механической обработке продукта"_s);
    lblMeh->setBuddy(m_loss->grid());

    // Button row.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QToolButton *b : {m_cmdList, m_cmdFirst, m_cmdPrev, m_cmdNext, m_cmdLast, m_cmdAdd, m_cmdDel, m_cmdSave})
        buttons->addWidget(b);
    buttons->addStretch(1);

    // Two name boxes of equal width.
    auto *names = new QGridLayout;
    names->setHorizontalSpacing(8);
    names->addWidget(lblFull, 0, 0);
    names->addWidget(lblShort, 0, 1);
    names->addWidget(m_txtFull, 1, 0);
    names->addWidget(m_txtShort, 1, 1);
    names->setColumnStretch(0, 1);
    names->setColumnStretch(1, 1);

    // Price and mark-up grids of equal height on the left two thirds, losses on the right third.
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(lblPrice);
    left->addWidget(m_price->grid(), 1);
    left->addWidget(lblNac);
    left->addWidget(m_nac->grid(), 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(m_chkSeason);
    right->addWidget(lblMeh);
    right->addWidget(m_loss->grid(), 1);
    auto *body = new QHBoxLayout;
    body->setSpacing(8);
    body->addLayout(left, 2);
    body->addLayout(right, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addLayout(names);
    layout->addLayout(body, 1);
    layout->addWidget(m_lblKod);

    connect(m_cmdList, &QToolButton::clicked, this, &frmProdNew::openPicker);
    connect(m_cmdFirst, &QToolButton::clicked, this, [this] { moveTo(ProductMove::First); });
    connect(m_cmdPrev, &QToolButton::clicked, this, [this] { moveTo(ProductMove::Previous); });
    connect(m_cmdNext, &QToolButton::clicked, this, [this] { moveTo(ProductMove::Next); });
    connect(m_cmdLast, &QToolButton::clicked, this, [this] { moveTo(ProductMove::Last); });
    connect(m_cmdAdd, &QToolButton::clicked, this, &frmProdNew::startAdding);
    connect(m_cmdDel, &QToolButton::clicked, this, &frmProdNew::deleteCurrent);
    connect(m_cmdSave, &QToolButton::clicked, this, &frmProdNew::storeProduct);
    // textEdited comes from the user's editing only, not from setText, so filling the card for
    // another product leaves Save disabled.
    for (QLineEdit *box : {m_txtFull, m_txtShort})
        connect(box, &QLineEdit::textEdited, this, [this] { setStoreEnabled(true); });
    // clicked is not raised by setChecked, so showing a product or taking back a refused click
    // does not write to the store.
    connect(m_chkSeason, &QCheckBox::clicked, this, &frmProdNew::onSeasonalClicked);
    // Connected before the first Show_Act_Prod below, so that a signal raised while the opening
    // product loads is not missed.
    connect(m_price, &PriceGrid::baseChanged, this, &frmProdNew::refreshNac);
    connect(m_price, &PriceGrid::noRows, m_nac, &NacGrid::clear);

    // Opening: the first product, the grids' columns, then the product shown.
    queryProducts();
    buildPopup();
    m_price->Form_SGR();
    m_nac->Form_SGR();
    m_loss->Form_SGR();
    fitGridToColumns(m_price->grid(), 3);
    fitGridToColumns(m_nac->grid(), 3);
    fitGridToColumns(m_loss->grid(), 6);
    Show_Act_Prod();
    Button();
}

// The picker may still be there when the card goes. It is told while the card's members still
// exist; the QPointer is null when the picker has already been destroyed.
frmProdNew::~frmProdNew()
{
    if (m_picker)
        m_picker->abandon();
}

cboProd *frmProdNew::picker() const
{
    return m_picker;
}

void frmProdNew::buildPopup()
{
    m_popup = new widgets::PopupMenu(this, u"cPProd"_s);
    applyCardPopupLook(*m_popup);
    m_popup->addItem(u"&Список"_s, u"Поиск продуктов"_s, ItemList);
    m_popup->addItem(u"В &начало"_s, u"к первому продукту базы"_s, ItemFirst);
    m_popup->addItem(u"&Предыдущий"_s, u"к предыдущему продукту базы"_s, ItemPrev);
    m_popup->addItem(u"С&ледующий"_s, u"к следующему продукту базы"_s, ItemNext);
    m_popup->addItem(u"В &конец"_s, u"к последнему продукту базы"_s, ItemLast);
    m_popup->addItem(u"-"_s, QString(), 6);
    m_popup->addItem(u"&Добавить..."_s, u"добавить новый продукт"_s, ItemAdd);
    m_popup->addItem(u"&Удалить"_s, u"удалить выделенный продукт из базы"_s, ItemDel);
    m_popup->addItem(u"-"_s, QString(), 9);
    m_popup->addItem(u"&Запомнить"_s, u"запомнить введенные изменения"_s, ItemSave);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &frmProdNew::onPopupClicked);
}

void frmProdNew::onPopupClicked(int number)
{
    switch (number) {
    case ItemList:
        openPicker();
        break;
    case ItemFirst:
        moveTo(ProductMove::First);
        break;
    case ItemPrev:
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
    case ItemDel:
        deleteCurrent();
        break;
    case ItemSave:
        storeProduct();
        break;
    default:
        platform::showMessage(programTitle(), u"Для данной функции нет ассоциаций"_s);
        break;
    }
}

// An empty label fails the conversion, so a card without a product gives -1, which callers test as
// code < 0.
int frmProdNew::Show_Kod_Act_Prod() const
{
    bool ok = false;
    const int code = m_lblKod->text().toInt(&ok);
    return ok ? code : -1;
}

void frmProdNew::clearGrids()
{
    m_price->clear();
    m_nac->clear();
    m_loss->clear();
}

// m_adding, m_hasProduct and m_current are set before the grids load, because the loss grid gets
// its data through them. The label must hold the new code before Show_Price, since a baseChanged
// raised from there makes refreshNac read it.
void frmProdNew::Show_Act_Prod()
{
    clearGrids();
    m_adding = false;
    m_hasProduct = hasCurrentProduct();
    if (!m_hasProduct) {
        m_current = ProductRow();
        m_lblKod->clear();
        platform::showMessage(programTitle(), u"Продукт не обнаружен"_s);
        m_price->clear();
        m_txtFull->clear();
        m_txtShort->clear();
        m_chkSeason->setChecked(false);
        return;
    }
    setStoreEnabled(false);
    m_current = readCurrentProduct();
    m_txtFull->setText(m_current.fullName);
    m_txtShort->setText(m_current.name);
    // A long name is shown from its beginning.
    m_txtFull->setCursorPosition(0);
    m_txtShort->setCursorPosition(0);
    m_chkSeason->setChecked(m_current.loss.seasonal);
    m_lblKod->setText(QString::number(m_current.code));
    m_loss->Show_Meh();
    m_price->Show_Price(m_current.code);
}

void frmProdNew::Button()
{
    int position = 0;
    int count = 0;
    const int code = Show_Kod_Act_Prod();
    if (m_hasProduct && code >= 0 && positionOnProduct(code)) {
        position = currentProductPosition();
        count = productCount();
    }
    // Without a current product there is nothing to move from or to delete.
    const bool any = position > 0;
    // Positions count from 1, and 0 stands for no product. With three products, the first allows
    // only the forward moves, the second allows both directions and the third only the backward
    // ones; a single product disables all four buttons.
    const bool back = any && position != 1;
    const bool forward = any && position != count;
    m_cmdFirst->setEnabled(back);
    m_cmdPrev->setEnabled(back);
    m_popup->setItemEnabled(ItemFirst, back);
    m_popup->setItemEnabled(ItemPrev, back);
    m_cmdNext->setEnabled(forward);
    m_cmdLast->setEnabled(forward);
    m_popup->setItemEnabled(ItemNext, forward);
    m_popup->setItemEnabled(ItemLast, forward);
    setStoreEnabled(false);
    setDeleteEnabled(any);
    setGridsEnabled(true);
}

void frmProdNew::setStoreEnabled(bool on)
{
    m_cmdSave->setEnabled(on);
    m_popup->setItemEnabled(ItemSave, on);
}

void frmProdNew::setDeleteEnabled(bool on)
{
    m_cmdDel->setEnabled(on);
    m_popup->setItemEnabled(ItemDel, on);
}

void frmProdNew::setGridsEnabled(bool on)
{
    m_price->grid()->setEnabled(on);
    m_nac->grid()->setEnabled(on);
    m_loss->grid()->setEnabled(on);
    m_chkSeason->setEnabled(on);
}

// Answers the price grid's baseChanged. While adding, the label still holds the former product's
// code, whose rules must not appear on the new card.
void frmProdNew::refreshNac()
{
    const int code = Show_Kod_Act_Prod();
    if (code >= 0 && !m_adding)
        m_nac->Show_Nac(code);
}

void frmProdNew::moveTo(ProductMove move)
{
    // Moving while adding abandons the new product.
    m_adding = false;
    // The move starts from the code in the label, which startAdding leaves in place, so an
    // abandoned addition continues from the product shown before it.
    moveProducts(Show_Kod_Act_Prod(), move);
    Show_Act_Prod();
    Button();
}

void frmProdNew::chooseProductPosition(int p)
{
    m_adding = false;
    moveToProductPosition(p);
    Show_Act_Prod();
    Button();
}

// Nothing is stored yet: the row is appended by storeProduct. The grids are disabled because their
// rows belong to a product code, and the new product has none until then. m_current and the label
// stay as they were.
void frmProdNew::startAdding()
{
    m_adding = true;
    setDeleteEnabled(false);
    setStoreEnabled(true);
    m_txtFull->clear();
    m_txtShort->clear();
    clearGrids();
    setGridsEnabled(false);
    m_txtFull->setFocus();
}

// Appends when adding, or when there was no product to show, so on an empty card the names can be
// typed and saved without pressing + first; otherwise only the two names of the current product
// are updated. A refusal returns early and leaves the typed text and the buttons as they are.
void frmProdNew::storeProduct()
{
    const bool adding = m_adding || !m_hasProduct;
    if (adding) {
        const std::optional<int> code = appendProduct(m_txtShort->text(), m_txtFull->text());
        if (!code)
            return;
        m_adding = false;
        setStoreEnabled(false);
        setGridsEnabled(true);
        setDeleteEnabled(true);
        // The set is moved to the new product before Show_Act_Prod, which shows whatever product
        // the set is on.
        positionOnProduct(*code);
        Show_Act_Prod();
        Button();
        return;
    }
    if (!storeProductNames(Show_Kod_Act_Prod(), m_txtShort->text(), m_txtFull->text()))
        return;
    m_current.name = m_txtShort->text();
    m_current.fullName = m_txtFull->text();
    setStoreEnabled(false);
    setGridsEnabled(true);
    setDeleteEnabled(true);
}

void frmProdNew::deleteCurrent()
{
    const int code = Show_Kod_Act_Prod();
    if (!m_hasProduct || m_adding || code < 0)
        return;
    if (!platform::askYesNo(programTitle(), u"Удалить продукт - '"_s + m_txtFull->text() + u"' ?"_s))
        return;
    // The position must be taken before the deletion, and for the product on the card, so the set
    // is put on it first.
    if (!positionOnProduct(code))
        return;
    const int position = currentProductPosition();
    const int count = productCount();
    // The position to show afterwards: deleting 3 of 5 goes to 2; deleting 1 of 4 goes to 1, where
    // the former second product now stands; deleting the sole product gives 0, and the set is
    // queried anew.
    const int target = position > 1 ? position - 1 : (count > 1 ? 1 : 0);
    if (!deleteProduct(code))
        return;
    setStoreEnabled(false);
    if (target > 0)
        moveToProductPosition(target);
    else
        queryProducts();
    Show_Act_Prod();
    Button();
}

// The box has already changed when this runs. If the store refuses, it goes back to the value in
// m_current; otherwise m_current takes the new value first and the loss grid, which reads the same
// data, is shown again.
void frmProdNew::onSeasonalClicked(bool checked)
{
    const int code = Show_Kod_Act_Prod();
    if (!m_hasProduct || code < 0)
        return;
    if (!storeSeasonal(code, checked)) {
        m_chkSeason->setChecked(m_current.loss.seasonal);
        return;
    }
    m_current.loss.seasonal = checked;
    m_loss->Show_Meh();
}

void frmProdNew::openPicker()
{
    if (m_picker && m_picker->isVisible())
        return;
    m_picker = new cboProd(this);
    const QPoint below = m_cmdList->mapToGlobal(QPoint(0, m_cmdList->height() + 4));
    m_picker->move(below);
    m_picker->show();
    m_picker->activateWindow();
}

// The stored placement is applied once, at the first show; later shows of the same card do not
// apply it again.
void frmProdNew::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        restorePlacement(this, productsSection(), 4755, 5655, 0, 0);
        savePlacement(this, productsSection());
    }
}

// Sizes set before the first show are not saved; they would overwrite the stored placement before
// it has been read.
void frmProdNew::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_placed)
        savePlacement(this, productsSection());
}

void frmProdNew::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_popup->showAt(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void frmProdNew::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu) {
        m_popup->showAt(QCursor::pos());
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace catalogue
