/*
 * Runs the window in which a menu is put together from recipes. The composition is the shared
 * state: adding, removing, loading and clearing change it first, the menu tree is then generated
 * from it, and the point-of-sale box is locked or released to match. The constructor builds the
 * controls before the two tree objects that wrap them, and fills everything before the window is
 * shown. Exports and price correction are not done here but sent out as signals. The window's size
 * and position go to the settings in twips, from the first showing on.
 */
#include "menu/frmMenu.h"

#include "menu/AddDish.h"
#include "menu/MenuCommands.h"
#include "menu/MenuStore.h"
#include "menu/MenuTree.h"
#include "menu/RealList.h"
#include "menu/RecipeSource.h"
#include "menu/RecipeTree.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Helpers.h"
#include "shell/Settings.h"
#include "shell/TreeIcons.h"
#include "shell/widgets/PopupMenu.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace menu {

namespace {

const QString kSection = QStringLiteral("Меню");

// Text that is not a number, such as an empty setting, gives the fallback; the fraction of a pixel
// is cut off.
int twipsToPixels(const QString &text, int fallbackTwips)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return int((ok ? v : fallbackTwips) / shell::kTwipsPerPixel);
}

QString pixelsToTwips(int px)
{
    return QString::number(px * shell::kTwipsPerPixel);
}

// Twips of the layout, in pixels.
constexpr int px(int twips)
{
    return twips / shell::kTwipsPerPixel;
}

} // namespace

frmMenu::frmMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Меню"));
    // Closing the window deletes it, so it has to be created with new, and pointers to it end with
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    m_dtpDate->setDate(QDate::currentDate());

    m_recipeTree = new RecipeTree(m_trvBl, m_LblBuff, this);
    m_menuTree = new MenuTree(m_trvMenu, this);

    connect(m_cmdAdd, &QPushButton::clicked, this, &frmMenu::addCommand);
    connect(m_cmdDel, &QPushButton::clicked, this, &frmMenu::removeCommand);
    connect(m_cmdReadMenu, &QPushButton::clicked, this, &frmMenu::loadCommand);
    // Together with the next connection this makes a keyboard round: Enter in the recipe tree goes
    // to the output box, Enter there adds the dish and returns to the tree.
    connect(m_txtOut, &QLineEdit::returnPressed, this, [this] {
        addCommand();
        m_trvBl->setFocus();
    });
    connect(m_recipeTree, &RecipeTree::enterPressed, this, [this] { m_txtOut->setFocus(); });
    connect(m_trvMenu, &QTreeWidget::itemDoubleClicked, this, [this] { emit corPriceRequested(); });
    // Key presses arrive at the tree, a right click at its viewport, so both need the filter.
    m_trvMenu->installEventFilter(this);
    m_trvMenu->viewport()->installEventFilter(this);

    // Opening: popup, saved dates, points of sale, recipe tree, a cleared menu and its bare tree.
    m_cboMenu->clear();
    Load_Menu_Menu();
    Load_Menu_Dates();
    ShowSel(m_cboReal, this);
    m_recipeTree->Prepare_Tree_Bl();
    // Clear_Menu generates the menu tree and calls Button, so m_menuTree has to exist by now.
    Clear_Menu(false);
    m_menuTree->Prepare_Tree_Menu(m_composition);
}

frmMenu::~frmMenu() = default;

void frmMenu::buildControls()
{
    auto named = [](QWidget *w, const char *name, const QString &tip = QString()) {
        w->setObjectName(QString::fromLatin1(name));
        if (!tip.isEmpty())
            w->setToolTip(tip);
        return w;
    };

    m_lblDate = new QLabel(QStringLiteral("&Дата"), this);
    named(m_lblDate, "lblDate");
    m_dtpDate = new QDateEdit(this);
    named(m_dtpDate, "dtpDate", QStringLiteral("Дата на которую составляется (составлено) меню"));
    m_dtpDate->setCalendarPopup(true);
    m_dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_lblReal = new QLabel(QStringLiteral("д&ля"), this);
    named(m_lblReal, "lblReal");
    m_cboReal = new QComboBox(this);
    named(m_cboReal, "cboReal", QStringLiteral("Для кого составляется меню"));
    m_cboReal->setEditable(false);
    m_cboReal->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cboReal->setMinimumContentsLength(12);
    m_cmdReadMenu = new QPushButton(QStringLiteral("Загру&зить меню"), this);
    named(m_cmdReadMenu, "cmdReadMenu", QStringLiteral("Загрузить выбранное меню"));
    m_cboMenu = new QComboBox(this);
    named(m_cboMenu, "cboMenu", QStringLiteral("список дат на которые сохранено меню"));
    // A date may be typed as well as picked, but NoInsert keeps typed text out of the list, and
    // loadCommand accepts only text equal to the current entry.
    m_cboMenu->setEditable(true);
    m_cboMenu->setMinimumContentsLength(10);
    m_cboMenu->setInsertPolicy(QComboBox::NoInsert);

    m_lblBl = new QLabel(QStringLiteral("&Блюда"), this);
    named(m_lblBl, "lblBl");
    m_trvBl = new QTreeWidget(this);
    named(m_trvBl, "trvBl", QStringLiteral("Доступ к рецептурам системы"));
    m_trvBl->setHeaderHidden(true);
    m_trvBl->setSelectionMode(QAbstractItemView::SingleSelection);
    m_trvBl->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_trvBl->setAllColumnsShowFocus(true);

    m_cmdAdd = new QPushButton(QStringLiteral(">"), this);
    named(m_cmdAdd, "cmdAdd", QStringLiteral("добавить рецептуру в меню"));
    m_cmdDel = new QPushButton(QStringLiteral("<"), this);
    named(m_cmdDel, "cmdDel", QStringLiteral("удалить рецептуру из меню"));
    for (QPushButton *b : {m_cmdAdd, m_cmdDel})
        b->setFixedWidth(px(500));

    m_lblMenu = new QLabel(QStringLiteral("&Меню"), this);
    named(m_lblMenu, "lblMenu");
    m_trvMenu = new QTreeWidget(this);
    named(m_trvMenu, "trvMenu", QStringLiteral("структура меню"));
    m_trvMenu->setHeaderHidden(true);
    m_trvMenu->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long node texts scroll sideways instead of being cut. Both trees show a usable stretch of
    // their nodes however small a size the window restores; the space beyond goes to them.
    for (QTreeWidget *t : {m_trvBl, m_trvMenu}) {
        t->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        t->header()->setStretchLastSection(false);
        // Measured in the tree's own font, 48 average characters by 16 lines, so the minimum grows
        // with larger fonts.
        t->setMinimumSize(t->fontMetrics().averageCharWidth() * 48, t->fontMetrics().height() * 16);
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    m_LblBuff = new QLabel(this);
    named(m_LblBuff, "LblBuff");
    m_LblBuff->setEnabled(false);
    m_LblBuff->setAttribute(Qt::WA_TranslucentBackground);
    m_LblBuff->setAutoFillBackground(false);
    m_lblOut = new QLabel(QStringLiteral("Пересчет на в&ыход"), this);
    named(m_lblOut, "lblOut");
    m_txtOut = new QLineEdit(this);
    named(m_txtOut, "txtOut",
          QStringLiteral("на какой выход пересчитать рецептуру (если не заполняется, то выход не пересчитывается)"));
    m_txtOut->setMaximumWidth(px(1500));

    // The & in a label's text works as a shortcut only through its buddy: Alt+Д moves the focus to
    // the date.
    m_lblDate->setBuddy(m_dtpDate);
    m_lblReal->setBuddy(m_cboReal);
    m_lblBl->setBuddy(m_trvBl);
    m_lblMenu->setBuddy(m_trvMenu);
    m_lblOut->setBuddy(m_txtOut);

    // Top row: date, point of sale, loading a saved menu.
    auto *top = new QHBoxLayout();
    top->setSpacing(px(50));
    top->addWidget(m_lblDate);
    top->addWidget(m_dtpDate);
    top->addWidget(m_lblReal);
    top->addWidget(m_cboReal);
    top->addWidget(m_cmdReadMenu);
    top->addWidget(m_cboMenu);
    top->addStretch(1);

    // The add and remove buttons between the trees.
    auto *buttons = new QVBoxLayout();
    buttons->setSpacing(px(50));
    buttons->addSpacing(px(300));
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdDel);
    buttons->addStretch(1);

    auto *bottom = new QHBoxLayout();
    bottom->setSpacing(px(50));
    bottom->addWidget(m_lblOut);
    bottom->addWidget(m_txtOut);
    bottom->addStretch(1);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(px(50), px(50), px(50), px(300));
    grid->setHorizontalSpacing(px(50));
    grid->setVerticalSpacing(px(50));
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(m_lblBl, 1, 0);
    grid->addWidget(m_lblMenu, 1, 2);
    grid->addWidget(m_trvBl, 2, 0);
    grid->addLayout(buttons, 2, 1);
    grid->addWidget(m_trvMenu, 2, 2);
    grid->addWidget(m_LblBuff, 3, 0, 1, 3);
    grid->addLayout(bottom, 4, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}

QDate frmMenu::menuDate() const
{
    return m_dtpDate->date();
}

int frmMenu::currentKodReal() const
{
    // The box counts from 0 and ShowKodReal from 1, so the first entry asks for position 1. An
    // empty box has index -1 and asks for position 0, which shows the error message and gives -1.
    // Each call reads the table again.
    return ShowKodReal(m_cboReal->currentIndex() + 1);
}

void frmMenu::ShowSel(QComboBox *conTo, QWidget *formAct)
{
    Q_UNUSED(formAct);
    const QStringList names = readRealNames();
    // Cleared before the check, so that an empty table leaves no old names behind.
    conTo->clear();
    if (names.isEmpty()) {
        platform::showMessage(QStringLiteral("Точки реализации"),
                              QStringLiteral("Нет точек реализации") + u'\n'
                                  + QStringLiteral("Перед работой необходимо их добавить"),
                              platform::Icon::Error);
        return;
    }
    // The entries must keep the order of readRealNames, because currentKodReal turns their index
    // back into a row.
    conTo->addItems(names);
    conTo->setCurrentIndex(0);
}

void frmMenu::Load_Menu_Menu()
{
    // A second call replaces the popup: deleting the old one also ends its connection, so a click
    // is not handled twice.
    delete m_cPMenu;
    m_cPMenu = new widgets::PopupMenu(m_trvMenu, QStringLiteral("cPMenu"));
    const QString excel = QStringLiteral("&Excel");
    const QString word = QStringLiteral("&Word");
    const QString pdf = QStringLiteral("Экспорт в &PDF");
    m_cPMenu->addItem(QStringLiteral("&Сохранить"), QStringLiteral("Сохранить меню в базу"), ItemSave);
    m_cPMenu->addItem(QStringLiteral("&Экспорт меню"), QStringLiteral("Экспорт меню"), ItemExportMenu);
    m_cPMenu->addItem(excel, QStringLiteral("в Excel"), ItemExportMenuExcel, ItemExportMenu);
    m_cPMenu->addItem(word, QStringLiteral("в Word"), ItemExportMenuWord, ItemExportMenu, -1, false, false);
    m_cPMenu->addItem(pdf, QStringLiteral("в PDF"), ItemExportMenuPdf, ItemExportMenu);
    m_cPMenu->addItem(QStringLiteral("&Очистить"), QStringLiteral("Очистить составленное меню"), ItemClear);
    m_cPMenu->addItem(QStringLiteral("-"), QString(), 6);
    m_cPMenu->addItem(QStringLiteral("&Экспорт калькуляции"), QStringLiteral("Экспорт меню"), ItemExportCalc);
    m_cPMenu->addItem(excel, QStringLiteral("в Excel"), ItemExportCalcExcel, ItemExportCalc);
    m_cPMenu->addItem(word, QStringLiteral("в Word"), ItemExportCalcWord, ItemExportCalc, -1, false, false);
    m_cPMenu->addItem(pdf, QStringLiteral("в PDF"), ItemExportCalcPdf, ItemExportCalc);
    m_cPMenu->addItem(QStringLiteral("Экспорт &всей калькуляции"), QStringLiteral("Экспорт меню"), ItemExportAllCalc);
    m_cPMenu->addItem(excel, QStringLiteral("в Excel"), ItemExportAllCalcExcel, ItemExportAllCalc);
    m_cPMenu->addItem(word, QStringLiteral("в Word"), ItemExportAllCalcWord, ItemExportAllCalc, -1, false, false);
    m_cPMenu->addItem(pdf, QStringLiteral("в PDF"), ItemExportAllCalcPdf, ItemExportAllCalc);
    m_cPMenu->addItem(QStringLiteral("-"), QString(), 13);
    // showPopup switches this item by its key, so the key text must be the same in both places.
    m_cPMenu->addItem(QStringLiteral("Корректировка цены"), QString(), ItemCorPrice, 0, -1, false, false,
                      QStringLiteral("CorPrice"));
    // A missing setting counts as False, and only the word true, in any letter case, switches a
    // style on; "1" does not.
    auto flag = [](const QString &key) {
        return shell::Param_GetIn(kSection, key, QStringLiteral("False")).compare(u"True", Qt::CaseInsensitive) == 0;
    };
    m_cPMenu->setOfficeXpStyle(flag(QStringLiteral("Popup_Meh_XP")));
    m_cPMenu->setGradientHighlight(flag(QStringLiteral("Popup_Meh_GradientHighlight")));
    connect(m_cPMenu, &widgets::PopupMenu::clicked, this, &frmMenu::cPMenu_Click);
}

void frmMenu::Load_Menu_Dates()
{
    // The menu:: prefix is needed: the bare name would find this member function and not the free
    // function that reads the dates.
    const QStringList dates = menu::Load_Menu_Dates();
    if (dates.isEmpty())
        return;
    m_cboMenu->clear();
    m_cboMenu->addItems(dates);
    // Filling an emptied box selects its first entry; -1 takes that back, so no date counts as
    // chosen until the user picks one.
    m_cboMenu->setCurrentIndex(-1);
}

void frmMenu::Generate_Tree_Menu()
{
    m_menuTree->Generate_Tree_Menu(m_composition);
}

void frmMenu::selectMenuNode(const QString &key)
{
    m_menuTree->nodes().select(m_menuTree->nodes().nodeByKey(key));
}

void frmMenu::Button()
{
    // Dishes are added for one point of sale, so the choice is open only while the first variant
    // has none.
    m_cboReal->setEnabled(!m_menuTree->firstVariantHasDishes());
}

// Adds the selected recipe to the variant that holds the selected menu node. The checks run in
// order (insertion place, recipe, base table, output), and each one that fails leaves before the
// composition is handed over to be changed.
void frmMenu::addCommand()
{
    KeyedTree &menuNodes = m_menuTree->nodes();
    QTreeWidgetItem *target = menuNodes.selected();
    if (!target) {
        platform::showMessage(QStringLiteral("Меню"), QStringLiteral("Необходимо выделить область вставки"),
                              platform::Icon::Information);
        Button();
        return;
    }
    QTreeWidgetItem *recipe = m_recipeTree->selectedRecipe();
    // With a product line selected, selectedRecipe gives its recipe; the selection is moved there
    // so the tree shows what is being added.
    if (recipe && recipe != m_recipeTree->nodes().selected())
        m_recipeTree->nodes().select(recipe);
    if (!recipe) {
        platform::showMessage(QStringLiteral("Себестой"), QStringLiteral("Добавлять можно только отдельные рецептуры"));
        Button();
        return;
    }

    const QString targetKey = KeyedTree::keyOf(target);
    QString variantNodeKey = targetKey;
    // A variant node is its own target, a group's variant is its parent and a dish's is two levels
    // up. A dish "blu00020005" in group "smn00020001" leads to "mmn0002", so m is 2.
    if (isBl(targetKey))
        variantNodeKey = KeyedTree::keyOf(target->parent() ? target->parent()->parent() : nullptr);
    else if (isSMenu(targetKey))
        variantNodeKey = KeyedTree::keyOf(target->parent());
    const int m = shell::LastNumOfKey(variantNodeKey);

    const QString recipeText = recipe->text(0);
    const QString name = recipeNameOfNodeText(recipeText);
    // The base is looked up by the text of its node, so of two bases with one name the first is
    // used.
    const std::optional<QString> table = findBaseTable(recipe->parent() ? recipe->parent()->text(0) : QString());
    if (!table)
        return;
    const std::optional<double> requested = parseRequestedOutput(m_txtOut->text());
    if (!requested) {
        Button();
        return;
    }
    double out = *requested;
    const int kodReal = currentKodReal();

    Add_Bludo_To_Menu(m_composition, name, *table, out, m, kodReal, QDate::currentDate(),
                      outputOfNodeText(recipeText));
    // The tree is generated anew from the composition, so the selection is set again afterwards
    // and target is not used past this point.
    Generate_Tree_Menu();
    menuNodes.select(m_menuTree->lastSlotDishNode());
    m_cboReal->setEnabled(false);
}

void frmMenu::removeCommand()
{
    QTreeWidgetItem *node = m_menuTree->nodes().selected();
    const QString key = KeyedTree::keyOf(node);
    QString variantName;
    // Only a dish has two levels above it, group and variant; for other nodes the name stays
    // empty.
    if (node && node->parent() && node->parent()->parent())
        variantName = node->parent()->parent()->text(0);
    if (RemoveDish(m_composition, key, variantName))
        Generate_Tree_Menu();
    Button();
}

void frmMenu::loadCommand()
{
    const int index = m_cboMenu->currentIndex();
    const QString text = m_cboMenu->currentText();
    // Typed text that differs from the current entry is ignored, so only a listed date is loaded.
    if (text.isEmpty() || index < 0 || m_cboMenu->itemText(index) != text)
        return;
    const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        return;
    const int kodReal = currentKodReal();
    const LoadedMenu loaded = LoadMenu(m_composition, date, kodReal);
    m_savedVariantNames = loaded.savedVariantNames;
    if (loaded) {
        Generate_Tree_Menu();
        m_menuTree->nodes().select(m_menuTree->nodes().node(1));
        // Save_All_Menus takes its date from this box, so a loaded menu is saved back under its
        // own date unless the user changes it. A load that fails leaves the box alone.
        m_dtpDate->setDate(date);
    }
    Button();
}

void frmMenu::Save_All_Menus()
{
    menu::Save_All_Menus(m_composition, menuDate(), currentKodReal());
    Button();
}

void frmMenu::Clear_Menu(bool ask)
{
    // A false answer ends the call before the saved names and the tree are touched.
    if (!menu::Clear_Menu(m_composition, ask, shell::appState().menuVariantNames))
        return;
    m_savedVariantNames = QStringList{QString()};
    Generate_Tree_Menu();
    m_menuTree->nodes().select(m_menuTree->nodes().node(1));
    Button();
}

// Saving and clearing are done here, the other commands leave as signals. Numbers without a case,
// such as the headings of the submenus, do nothing.
void frmMenu::cPMenu_Click(int ItemNumber)
{
    switch (ItemNumber) {
    case ItemSave:
        Save_All_Menus();
        break;
    case ItemExportMenuExcel:
        emit previewMenuRequested();
        Button();
        break;
    case ItemClear:
        Clear_Menu(true);
        break;
    case ItemExportCalcExcel:
        emit calcPrevRequested();
        break;
    case ItemExportAllCalcExcel:
        emit calcPrevAllRequested();
        break;
    case ItemCorPrice: // the item with key "CorPrice"
        emit corPriceRequested();
        break;
    case ItemExportMenuPdf:
        // The signal carries the ID of the heading and not of the PDF entry, so the receiver sees
        // which export is meant.
        emit pdfExportRequested(ItemExportMenu);
        Button();
        break;
    case ItemExportCalcPdf:
        emit pdfExportRequested(ItemExportCalc);
        break;
    case ItemExportAllCalcPdf:
        emit pdfExportRequested(ItemExportAllCalc);
        break;
    default:
        break;
    }
}

void frmMenu::showPopup(const QPoint &globalPos)
{
    // Set at each opening because the selection may have changed since the last one; the item is
    // enabled only on a dish.
    m_cPMenu->setItemEnabledByKey(QStringLiteral("CorPrice"), isBl(m_menuTree->nodes().selectedKey()));
    m_cPMenu->showAt(globalPos);
}

bool frmMenu::eventFilter(QObject *watched, QEvent *event)
{
    // A right click comes with a pointer position. Requests from the keyboard, handled further
    // down, have none and open the popup near the top left corner of the tree.
    if (watched == m_trvMenu->viewport() && event->type() == QEvent::ContextMenu) {
        showPopup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (watched == m_trvMenu && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Menu) {
            showPopup(m_trvMenu->mapToGlobal(QPoint(px(150), px(150))));
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            emit corPriceRequested();
            return true;
        }
    }
    if (watched == m_trvMenu && event->type() == QEvent::ContextMenu) {
        // The keyboard's context-menu request arrives here when the key press was not seen.
        showPopup(m_trvMenu->mapToGlobal(QPoint(px(150), px(150))));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *frmMenu::placementTarget()
{
    // In an MDI area the subwindow is the frame that is moved and resized; this widget only fills
    // it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

void frmMenu::restorePlacement()
{
    QWidget *target = placementTarget();
    // While the flag is set savePlacement returns at once, so resize events caused here do not
    // overwrite the settings still being read.
    shell::setRestoringPlacement(true);
    if (shell::Param_GetIn(kSection, QStringLiteral("WindowState"), QStringLiteral("0")) != u"0") {
        target->showMaximized();
    } else {
        const int h = twipsToPixels(shell::Param_GetIn(kSection, QStringLiteral("Height"), QStringLiteral("4755")), 4755);
        const int w = twipsToPixels(shell::Param_GetIn(kSection, QStringLiteral("Width"), QStringLiteral("5655")), 5655);
        const int t = twipsToPixels(shell::Param_GetIn(kSection, QStringLiteral("Top"), QStringLiteral("0")), 0);
        const int l = twipsToPixels(shell::Param_GetIn(kSection, QStringLiteral("Left"), QStringLiteral("0")), 0);
        // Inside some other parent widget that parent decides the geometry, so nothing is moved.
        if (target != this || !parentWidget()) {
            target->move(l, t);
            target->resize(w, h);
        }
    }
    shell::setRestoringPlacement(false);
}

void frmMenu::savePlacement()
{
    if (shell::isRestoringPlacement())
        return;
    QWidget *target = placementTarget();
    QString state = QStringLiteral("0");
    if (target->isMaximized())
        state = QStringLiteral("2");
    else if (target->isMinimized())
        state = QStringLiteral("1");
    shell::Param_SaveIn(kSection, QStringLiteral("WindowState"), state);
    // A maximised or minimised window saves only its state; the last normal size and position stay
    // in the settings.
    if (state != u"0")
        return;
    const QRect g = target->geometry();
    shell::Param_SaveIn(kSection, QStringLiteral("Height"), pixelsToTwips(g.height()));
    shell::Param_SaveIn(kSection, QStringLiteral("Width"), pixelsToTwips(g.width()));
    shell::Param_SaveIn(kSection, QStringLiteral("Top"), pixelsToTwips(g.top()));
    shell::Param_SaveIn(kSection, QStringLiteral("Left"), pixelsToTwips(g.left()));
}

void frmMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing restores the placement; a window hidden and shown again stays where
    // the user left it. The save that follows writes back what was really applied.
    if (!m_placed) {
        m_placed = true;
        restorePlacement();
        savePlacement();
    }
}

void frmMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes before the first showing come from building the window and must not replace the
    // saved size.
    if (m_placed)
        savePlacement();
}

void frmMenu::closeEvent(QCloseEvent *event)
{
    // Moving alone saves nothing, so this catches a window that was moved after its last resize.
    if (m_placed)
        savePlacement();
    QWidget::closeEvent(event);
}

} // namespace menu
