/*
 * Lets the user compose a menu from the recipe tree, load a saved one, save it and ask for its
 * export. The composition is the state behind the menu tree: commands change it first, then
 * rebuild the tree from it and select a node again, since a rebuild leaves none selected. The date
 * and the point of sale decide where a menu is saved, and the point of sale is locked while the
 * composition holds something. Loading and closing first settle unsaved changes. Exports and price
 * correction are only signalled, for others to carry out.
 */
#include "menu/MenuWindow.h"

#include "data/DataStore.h"
#include "data/PointOfSaleRepository.h"
#include "data/ServerRoles.h"
#include "menu/AddDish.h"
#include "menu/MenuCommands.h"
#include "menu/MenuStore.h"
#include "menu/MenuTree.h"
#include "menu/NoPriceLines.h"
#include "menu/NoticeBox.h"
#include "menu/PointsOfSale.h"
#include "menu/RecipeTree.h"
#include "menu/RecipeTreeLayout.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "shell/ProgramTitle.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/CommandIcons.h"
#include "shell/widgets/CloseOnEscape.h"
#include "shell/widgets/DecimalInput.h"
#include "shell/widgets/LongListBox.h"
#include "shell/widgets/NameElidingDelegate.h"
#include "shell/widgets/PopupMenu.h"
#include "shell/widgets/RecipeTextQuestion.h"
#include "shell/widgets/StatusMessage.h"
#include "shell/widgets/WaitCursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace menu {

namespace {

// The window's section of the settings: its caption.
const QString kSection = u"Меню"_s;
// Its size and position before the user chose one, in 1/1440 inch.
constexpr shell::WindowPlacement kDefaultPlacement{4755, 5655, 0, 0};

// Layout figures are in 1/1440 inch too.
constexpr int px(int twips)
{
    // Integer division drops the remainder, so a figure smaller than one pixel becomes 0.
    return twips / shell::kTwipsPerPixel;
}

// What an entry of the saved-menu list stands for.
constexpr int kEntryDateRole = Qt::UserRole;
constexpr int kEntryPointRole = Qt::UserRole + 1; // the point of sale's ID; none for a Null one

const QString kDateFormat = u"dd.MM.yyyy"_s;

} // namespace

// The order matters: the controls come first because both tree helpers take their widgets, and the
// access rights are read before the popup and the list of points of sale, which depend on them.
MenuWindow::MenuWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_store(store), m_settings(settings),
      m_prices(store, settings),
      m_placement(settings, kSection, kDefaultPlacement, widgets::WindowPlacementKeeper::KeepsState::Yes)
{
    setObjectName(u"frmMenu"_s);
    setWindowTitle(u"Меню"_s);
    setWindowIcon(widgets::commandIcon(widgets::CommandIcon::Menu));
    // A close that is accepted also deletes the window; one that closeEvent() ignores leaves it
    // alive with its menu.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // Set before dateChanged is connected, so this does not touch the title; the constructor's
    // last call writes it.
    m_dateEdit->setDate(QDate::currentDate());
    // Esc first empties the recipe search typed, then closes.
    widgets::closeOnEscape(this, [this] {
        // The null test covers the time before the recipe tree is made, further down. False lets
        // Esc go on to close the window, true means the key was used up.
        if (!m_recipeTree || m_recipeTree->searchText().isEmpty())
            return false;
        m_recipeTree->clearSearch();
        return true;
    });
    m_store.recipes().setBadTextHandler(&widgets::askToGoOnAfterBadRecipeText);

    m_recipeTree = new RecipeTree(m_store.recipes(), m_recipeTreeWidget, m_searchLabel, this);
    m_menuTree = new MenuTree(m_menuTreeWidget, this);

    connect(m_addButton, &QPushButton::clicked, this, &MenuWindow::addSelectedRecipe);
    connect(m_removeButton, &QPushButton::clicked, this, &MenuWindow::removeSelectedDish);
    connect(m_loadButton, &QPushButton::clicked, this, &MenuWindow::loadChosenMenu);
    connect(m_outputEdit, &QLineEdit::returnPressed, this, [this] {
        addSelectedRecipe();
        m_recipeTreeWidget->setFocus();
    });
    connect(m_recipeTree, &RecipeTree::enterPressed, this, [this] { m_outputEdit->setFocus(); });
    connect(m_menuTreeWidget, &QTreeWidget::itemDoubleClicked, this, [this] { emit correctPriceRequested(); });
    connect(m_dateEdit, &QDateEdit::dateChanged, this, &MenuWindow::updateTitle);
    connect(m_pointOfSaleCombo, &QComboBox::currentIndexChanged, this, &MenuWindow::updateTitle);
    // Both are watched because a right click reaches the viewport, while key presses go to the
    // tree itself.
    m_menuTreeWidget->installEventFilter(this);
    m_menuTreeWidget->viewport()->installEventFilter(this);

    // What the user may do with menus; rights that cannot be read leave the refusal to the server.
    if (const auto rights = data::accessRights(m_store))
        m_rights = *rights;

    // Opening: popup, saved dates, points of sale, recipe tree, a cleared menu and its bare tree.
    m_savedDatesCombo->clear();
    buildPopup();
    fillSavedDates();
    fillPointsOfSale();
    m_recipeTree->prepare();
    clearMenu(false);
    // Replaces the full tree that clearMenu() has just built by the bare one, so it has to come
    // after it; the variants it shows are those clearMenu() put into the composition.
    m_menuTree->prepare(m_composition);
    updateTitle();
}

// The handler sits on the store's repository, which is not the window's own, so it is taken off
// when the window goes.
MenuWindow::~MenuWindow()
{
    m_store.recipes().setBadTextHandler(nullptr);
}

// No tab order is set explicitly, so Tab follows the order in which the widgets are created here;
// moving a block changes it.
void MenuWindow::buildControls()
{
    auto named = [](QWidget *w, const char *name, const QString &tip = QString()) {
        w->setObjectName(QString::fromLatin1(name));
        if (!tip.isEmpty())
            w->setToolTip(tip);
        return w;
    };

    m_dateLabel = new QLabel(u"&Дата"_s, this);
    named(m_dateLabel, "lblDate");
    m_dateEdit = new QDateEdit(this);
    named(m_dateEdit, "dtpDate", u"Дата на которую составляется (составлено) меню"_s);
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(u"dd.MM.yyyy"_s);
    m_pointOfSaleLabel = new QLabel(u"д&ля"_s, this);
    named(m_pointOfSaleLabel, "lblReal");
    m_pointOfSaleCombo = new QComboBox(this);
    named(m_pointOfSaleCombo, "cboReal", u"Для кого составляется меню"_s);
    m_pointOfSaleCombo->setEditable(false);
    m_pointOfSaleCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pointOfSaleCombo->setMinimumContentsLength(12);
    m_loadButton = new QPushButton(u"Загру&зить меню"_s, this);
    named(m_loadButton, "cmdReadMenu", u"Загрузить выбранное меню"_s);
    m_savedDatesCombo = new widgets::LongListBox(this);
    named(m_savedDatesCombo, "cboMenu", u"список дат на которые сохранено меню"_s);
    m_savedDatesCombo->setEditable(true);
    m_savedDatesCombo->setMinimumContentsLength(10);
    // The box is editable so that a date can be typed. NoInsert keeps Enter from adding the typed
    // text to the list, where it would be an entry without the date and point of sale that loading
    // reads from an entry.
    m_savedDatesCombo->setInsertPolicy(QComboBox::NoInsert);

    m_recipesLabel = new QLabel(u"&Блюда"_s, this);
    named(m_recipesLabel, "lblBl");
    m_recipeTreeWidget = new QTreeWidget(this);
    named(m_recipeTreeWidget, "trvBl", u"Доступ к рецептурам системы"_s);
    m_recipeTreeWidget->setHeaderHidden(true);
    m_recipeTreeWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recipeTreeWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recipeTreeWidget->setAllColumnsShowFocus(true);

    m_addButton = new QPushButton(u">"_s, this);
    named(m_addButton, "cmdAdd", u"добавить рецептуру в меню"_s);
    m_removeButton = new QPushButton(u"<"_s, this);
    named(m_removeButton, "cmdDel", u"удалить рецептуру из меню"_s);
    for (QPushButton *b : {m_addButton, m_removeButton})
        b->setFixedWidth(px(500));

    m_menuLabel = new QLabel(u"&Меню"_s, this);
    named(m_menuLabel, "lblMenu");
    m_menuTreeWidget = new QTreeWidget(this);
    named(m_menuTreeWidget, "trvMenu", u"структура меню"_s);
    m_menuTreeWidget->setHeaderHidden(true);
    m_menuTreeWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    // The nodes take the tree's width. A node too long for it loses the middle of its name, never
    // the price and output in brackets at its end (the whole text is its tooltip). Both trees
    // show a usable stretch of their nodes however small a size the window restores; the space
    // beyond goes to them.
    for (QTreeWidget *t : {m_recipeTreeWidget, m_menuTreeWidget}) {
        t->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        t->header()->setStretchLastSection(true);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The view does not take ownership of its delegate; the tree as parent deletes it.
        t->setItemDelegate(new widgets::NameElidingDelegate(t));
        t->setMinimumSize(t->fontMetrics().averageCharWidth() * 48, t->fontMetrics().height() * 16);
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    m_searchLabel = new QLabel(this);
    named(m_searchLabel, "LblBuff");
    m_searchLabel->setEnabled(false);
    m_searchLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_searchLabel->setAutoFillBackground(false);
    m_outputLabel = new QLabel(u"Пересчет на в&ыход"_s, this);
    named(m_outputLabel, "lblOut");
    m_outputEdit = new QLineEdit(this);
    named(m_outputEdit, "txtOut",
          u"на какой выход пересчитать рецептуру (если не заполняется, то выход не пересчитывается)"_s);
    m_outputEdit->setMaximumWidth(px(1500));
    widgets::makeDecimalInput(m_outputEdit);

    // The letter marked with & in a label moves the focus to the label's buddy, so these calls are
    // what makes the Alt keys of the labels work.
    m_dateLabel->setBuddy(m_dateEdit);
    m_pointOfSaleLabel->setBuddy(m_pointOfSaleCombo);
    m_recipesLabel->setBuddy(m_recipeTreeWidget);
    m_menuLabel->setBuddy(m_menuTreeWidget);
    m_outputLabel->setBuddy(m_outputEdit);

    // Top row: date, point of sale, loading a saved menu.
    auto *top = new QHBoxLayout();
    top->setSpacing(px(50));
    top->addWidget(m_dateLabel);
    top->addWidget(m_dateEdit);
    top->addWidget(m_pointOfSaleLabel);
    top->addWidget(m_pointOfSaleCombo);
    top->addWidget(m_loadButton);
    top->addWidget(m_savedDatesCombo);
    top->addStretch(1);

    // The add and remove buttons between the trees.
    auto *buttons = new QVBoxLayout();
    buttons->setSpacing(px(50));
    buttons->addSpacing(px(300));
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);

    auto *bottom = new QHBoxLayout();
    bottom->setSpacing(px(50));
    bottom->addWidget(m_outputLabel);
    bottom->addWidget(m_outputEdit);
    bottom->addStretch(1);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(px(50), px(50), px(50), px(300));
    grid->setHorizontalSpacing(px(50));
    grid->setVerticalSpacing(px(50));
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(m_recipesLabel, 1, 0);
    grid->addWidget(m_menuLabel, 1, 2);
    grid->addWidget(m_recipeTreeWidget, 2, 0);
    grid->addLayout(buttons, 2, 1);
    grid->addWidget(m_menuTreeWidget, 2, 2);
    grid->addWidget(m_searchLabel, 3, 0, 1, 3);
    grid->addLayout(bottom, 4, 0, 1, 3);
    // The two trees share the spare width equally and take the spare height; the button column
    // between them keeps its own width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}

QList<TreeNode> MenuWindow::menuTreeNodes() const
{
    return m_menuTree->nodeList();
}

QString MenuWindow::selectedMenuKey() const
{
    return m_menuTree->nodes().selectedKey();
}

QDate MenuWindow::menuDate() const
{
    return m_dateEdit->date();
}

// The box holds a position counted from 1, not an ID, and the ID is looked up at each call. With
// nothing chosen the position reads as 0. A failed lookup is shown to the user and answered with
// kNoPointOfSale, so callers go on with that value.
int MenuWindow::pointOfSaleId()
{
    const auto id = pointOfSaleIdAt(m_store.pointsOfSale(), m_pointOfSaleCombo->currentData().toInt());
    if (!id) {
        showNotice(dataNotice(id.error()));
        return kNoPointOfSale;
    }
    return *id;
}

// The silent form of pointOfSaleId(), for a check the user did not ask for: a failed lookup gives
// kNoPointOfSale without a message.
int MenuWindow::chosenPointOfSaleId() const
{
    const auto id = pointOfSaleIdAt(m_store.pointsOfSale(), m_pointOfSaleCombo->currentData().toInt());
    return id ? *id : kNoPointOfSale;
}

// Turns an ID back into an entry of the box through its place in the whole list: the point at
// index 2 is the entry whose data is 3.
bool MenuWindow::choosePointOfSale(int id)
{
    const auto all = m_store.pointsOfSale().all();
    if (!all)
        return false;
    for (int p = 0; p < int(all->size()); ++p) {
        if (all->at(p).id == id) {
            const int entry = m_pointOfSaleCombo->findData(p + 1);
            // The point exists but is not among those offered to this user; the choice in the box
            // stays as it was.
            if (entry < 0)
                return false;
            m_pointOfSaleCombo->setCurrentIndex(entry);
            return true;
        }
    }
    return false;
}

QString MenuWindow::pointOfSaleName() const
{
    return m_pointOfSaleCombo->currentText();
}

bool MenuWindow::hasChosenPointOfSale() const
{
    return m_pointOfSaleCombo->currentIndex() >= 0;
}

void MenuWindow::fillPointsOfSale()
{
    // Each entry carries its list position; a kitchen on a server is offered its own points only.
    const auto points = offeredPointsOfSale(m_store.pointsOfSale(), m_rights);
    // Emptied before the result is looked at, so that after a failure no earlier entries are left
    // to choose from.
    m_pointOfSaleCombo->clear();
    if (!points) {
        showNotice(dataNotice(points.error()));
        return;
    }
    if (points->isEmpty()) {
        platform::showMessage(u"Точки реализации"_s,
                              u"Нет точек реализации"_s + u'\n' + u"Перед работой необходимо их добавить"_s,
                              platform::Icon::Error);
        return;
    }
    // The position is stored with the entry because the offered list may be shorter than the whole
    // one. If only the second and fourth points are offered, entries 0 and 1 carry 2 and 4, and
    // the lookup by position still finds the right ones.
    for (const OfferedPointOfSale &p : std::as_const(*points))
        m_pointOfSaleCombo->addItem(p.name, p.position);
    m_pointOfSaleCombo->setCurrentIndex(0);
}

void MenuWindow::buildPopup()
{
    delete m_popup;
    m_popup = new widgets::PopupMenu(m_menuTreeWidget, u"cPMenu"_s);
    const QString excel = u"&Excel"_s;
    const QString word = u"&Word"_s;
    const QString pdf = u"Экспорт в &PDF"_s;
    m_popup->addItem(u"&Сохранить"_s, u"Сохранить меню в базу"_s, SaveItem);
    m_popup->addItem(u"&Экспорт меню"_s, u"Экспорт меню"_s, ExportMenuItem);
    // The last argument hangs the entry under the export item added just before. The same three
    // captions serve three submenus, so it is the item's number that tells them apart in
    // runPopupItem().
    m_popup->addItem(excel, u"в Excel"_s, ExportMenuExcelItem, ExportMenuItem);
    m_popup->addItem(word, u"в Word"_s, ExportMenuWordItem, ExportMenuItem, -1, false, false);
    m_popup->addItem(pdf, u"в PDF"_s, ExportMenuPdfItem, ExportMenuItem);
    m_popup->addItem(u"&Очистить"_s, u"Очистить составленное меню"_s, ClearItem);
    m_popup->addItem(u"-"_s, QString(), 6);
    m_popup->addItem(u"&Экспорт калькуляции"_s, u"Экспорт меню"_s, ExportCardItem);
    m_popup->addItem(excel, u"в Excel"_s, ExportCardExcelItem, ExportCardItem);
    m_popup->addItem(word, u"в Word"_s, ExportCardWordItem, ExportCardItem, -1, false, false);
    m_popup->addItem(pdf, u"в PDF"_s, ExportCardPdfItem, ExportCardItem);
    m_popup->addItem(u"Экспорт &всей калькуляции"_s, u"Экспорт меню"_s, ExportAllCardsItem);
    m_popup->addItem(excel, u"в Excel"_s, ExportAllCardsExcelItem, ExportAllCardsItem);
    m_popup->addItem(word, u"в Word"_s, ExportAllCardsWordItem, ExportAllCardsItem, -1, false, false);
    m_popup->addItem(pdf, u"в PDF"_s, ExportAllCardsPdfItem, ExportAllCardsItem);
    m_popup->addItem(u"-"_s, QString(), 13);
    // The key given last is the name by which showPopup() finds this item to enable or disable it.
    m_popup->addItem(u"Корректировка цены"_s, QString(), CorrectPriceItem, 0, -1, false, false, u"CorPrice"_s);
    // Every item shows its keys; they work anywhere in the window (Enter on the menu tree for the
    // price correction).
    m_popup->setItemShortcut(SaveItem, QKeySequence::Save, this);
    // A role that may only read menus (an economist on a server) has nothing to save.
    m_popup->setItemEnabled(SaveItem, m_rights.saveMenus);
    m_popup->setItemShortcut(ExportMenuExcelItem, QKeySequence(Qt::CTRL | Qt::Key_E), this);
    m_popup->setItemShortcut(ExportMenuPdfItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), this);
    m_popup->setItemShortcut(ClearItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), this);
    m_popup->setItemShortcut(ExportCardExcelItem, QKeySequence(Qt::CTRL | Qt::Key_K), this);
    m_popup->setItemShortcut(ExportCardPdfItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), this);
    m_popup->setItemShortcut(ExportAllCardsExcelItem, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K), this);
    m_popup->setItemShortcut(ExportAllCardsPdfItem, QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_K), this);
    // Enter is only displayed here. The event filter acts on it when the menu tree has the focus,
    // which leaves Enter in the output field free to add a recipe.
    m_popup->setItemShortcut(CorrectPriceItem, QKeySequence(Qt::Key_Enter), widgets::PopupMenu::ShortcutScope::ShownOnly);
    const shell::PopupLook look = m_settings.windowPopupLook(kSection);
    m_popup->setOfficeXpStyle(look.officeXpStyle);
    m_popup->setGradientHighlight(look.gradientHighlight);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &MenuWindow::runPopupItem);
}

// Runs when the window opens and again after a save that wrote at least one variant. A failed read
// or an empty result leaves the box as it is.
void MenuWindow::fillSavedDates()
{
    const auto entries = savedMenuEntries(m_store.savedMenus());
    if (!entries) {
        showNotice(dataNotice(entries.error()));
        return;
    }
    if (entries->isEmpty())
        return;
    // Each date with the point of sale its menu is for.
    QHash<int, QString> pointNames;
    // A failure here is not reported: the names are an addition, and without them the entries show
    // the date alone.
    if (const auto all = m_store.pointsOfSale().all()) {
        for (const data::PointOfSale &p : *all)
            pointNames.insert(p.id, p.name);
    }
    // The entries are made first and go into the box's model at once: years of daily menus are
    // thousands of them, and one insertion tells the box once instead of three times an entry.
    QList<QStandardItem *> items;
    items.reserve(entries->size());
    for (const SavedMenuEntry &e : std::as_const(*entries)) {
        QString text = e.dateText;
        if (e.hasPointOfSale && pointNames.contains(e.pointOfSaleId))
            text += u", "_s + pointNames.value(e.pointOfSaleId);
        // The items have no owner until appendRows() hands them to the model, so nothing in
        // between may return early.
        auto *item = new QStandardItem(text);
        // A stored date that could not be read is kept as an invalid one; loadChosenMenu() stops
        // at it.
        item->setData(e.date, kEntryDateRole);
        // Left unset for a menu without a point of sale, so that reading the role gives an invalid
        // value, which loading takes as "keep the point chosen in the box".
        if (e.hasPointOfSale)
            item->setData(e.pointOfSaleId, kEntryPointRole);
        items.append(item);
    }
    m_savedDatesCombo->clear();
    // The box's own model, as addItem fills it.
    qobject_cast<QStandardItemModel *>(m_savedDatesCombo->model())->invisibleRootItem()->appendRows(items);
    // Filling an empty box makes its first entry the current one. Index -1 undoes this and empties
    // the text, so the load button does nothing until the user picks or types a date.
    m_savedDatesCombo->setCurrentIndex(-1);
}

void MenuWindow::rebuildMenuTree()
{
    m_menuTree->rebuild(m_composition);
}

void MenuWindow::selectMenuNode(const QString &key)
{
    m_menuTree->nodes().select(m_menuTree->nodes().nodeByKey(key));
}

void MenuWindow::focusMenuTree()
{
    m_menuTreeWidget->setFocus(Qt::OtherFocusReason);
}

// Dishes are added for the point of sale chosen at that moment, so the choice is locked until the
// composition is empty again. This stops only the user: loadChosenMenu() can still set the index
// of a disabled box.
void MenuWindow::updatePointOfSaleBox()
{
    m_pointOfSaleCombo->setEnabled(m_composition.isEmpty());
}

void MenuWindow::showStatusMessage(const QString &text)
{
    widgets::showStatusMessage(this, text);
}

void MenuWindow::updateTitle()
{
    QString title = u"Меню — "_s + m_dateEdit->date().toString(kDateFormat);
    // There is no name while the box is empty, and the title then ends with the date.
    if (!pointOfSaleName().isEmpty())
        title += u", "_s + pointOfSaleName();
    setWindowTitle(title);
}

void MenuWindow::showMenuNode(QTreeWidgetItem *item)
{
    m_menuTree->nodes().select(item);
    if (!item)
        return;
    // This happens outside a rebuild, so the nodes opened here are remembered as open, and the
    // group of a dish just added stays open after later rebuilds.
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_menuTreeWidget->scrollToItem(item);
}

// Adds the selected recipe to the variant that the selected menu node belongs to, whichever level
// that node is on. The checks come before the composition is touched, so an early return leaves
// the menu unchanged.
void MenuWindow::addSelectedRecipe()
{
    KeyedTree &menuNodes = m_menuTree->nodes();
    QTreeWidgetItem *target = menuNodes.selected();
    if (!target) {
        platform::showMessage(u"Меню"_s, u"Необходимо выделить область вставки"_s, platform::Icon::Information);
        updatePointOfSaleBox();
        return;
    }
    QTreeWidgetItem *recipe = m_recipeTree->selectedRecipe();
    // The recipe found need not be the selected node itself; the selection is then moved to it, so
    // that the tree shows what is being added.
    if (recipe && recipe != m_recipeTree->nodes().selected())
        m_recipeTree->nodes().select(recipe);
    if (!recipe) {
        platform::showMessage(shell::programTitle(), u"Добавлять можно только отдельные рецептуры"_s);
        updatePointOfSaleBox();
        return;
    }

    // The variant: of the dish node's grandparent, the group node's parent, or the node itself.
    const QString targetKey = KeyedTree::keyOf(target);
    QString variantNodeKey = targetKey;
    if (isDishKey(targetKey))
        variantNodeKey = KeyedTree::keyOf(target->parent() ? target->parent()->parent() : nullptr);
    else if (isGroupKey(targetKey))
        variantNodeKey = KeyedTree::keyOf(target->parent());

    const QString recipeText = recipe->text(0);
    const auto table = m_store.recipes().tableOfBase(recipe->parent() ? recipe->parent()->text(0) : QString());
    if (!table) {
        showNotice(dataNotice(table.error()));
        return;
    }
    // The lookup worked but gave no table for this base: nothing is added and nothing is said,
    // unlike a failed lookup, which is reported above.
    if (!table->has_value())
        return;
    const auto requested = parseRequestedOutput(m_outputEdit->text());
    if (!requested) {
        showNotice(programNotice(requested.error().text, platform::Icon::Error));
        updatePointOfSaleBox();
        return;
    }

    DishRequest request;
    request.recipeName = recipeNameOfNodeText(recipeText);
    request.recipeTable = **table;
    request.output = *requested;
    request.variant = lastGroupOfKey(variantNodeKey);
    // May show a message of its own when the lookup fails; the dish is then added with
    // kNoPointOfSale.
    request.pointOfSaleId = pointOfSaleId();
    request.today = QDate::currentDate();
    request.nodeOutput = outputOfNodeText(recipeText);
    const AddedDish added
        = addDish(m_composition, dishSources(m_store.recipes(), m_store.products(), m_prices), request);
    showNotices(added.notices);
    // Clears the old nodes, so target must not be used from here on. Done after a refusal too,
    // which is why a node has to be selected again below.
    rebuildMenuTree();
    // The dish just added (or, after a refusal, the one in the last slot) in sight.
    showMenuNode(m_menuTree->lastSlotDishNode());
    updatePointOfSaleBox();
}

// Removes the selected dish and moves the selection to a neighbour, so that several dishes can be
// removed one after another. The neighbour is worked out as a key beforehand, because the rebuild
// replaces the nodes.
void MenuWindow::removeSelectedDish()
{
    QTreeWidgetItem *node = m_menuTree->nodes().selected();
    const QString key = KeyedTree::keyOf(node);
    // The dish to select afterwards: the next one of the variant in the tree, else the one before.
    QString nextKey;
    if (isDishKey(key) && node->parent() && node->parent()->parent()) {
        QList<QTreeWidgetItem *> dishes;
        // Collected group by group, in the order seen on the screen. This may differ from the slot
        // order, since dishes of one base stand together wherever their slots are.
        for (QTreeWidgetItem *group : KeyedTree::childrenOf(node->parent()->parent()))
            dishes += KeyedTree::childrenOf(group);
        const qsizetype at = dishes.indexOf(node);
        QTreeWidgetItem *next = at + 1 < dishes.size() ? dishes[at + 1] : at > 0 ? dishes[at - 1] : nullptr;
        if (next) {
            // Its slot moves down by one when it came after the removed dish's.
            const int slot = lastGroupOfKey(KeyedTree::keyOf(next));
            // With slot 2 removed, a neighbour in slot 5 is found again under slot 4, while one in
            // slot 1, which can come later in the tree because of its group, keeps its number.
            nextKey = dishKey(firstGroupOfKey(key), slot > lastGroupOfKey(key) ? slot - 1 : slot);
        } else {
            // It was the variant's only dish, so the variant itself is selected and the next
            // recipe added goes there.
            nextKey = variantKey(firstGroupOfKey(key));
        }
    }
    if (auto removed = removeDish(m_composition, key); removed) {
        rebuildMenuTree();
        showMenuNode(m_menuTree->nodes().nodeByKey(nextKey));
    } else {
        // Nothing is rebuilt after a refusal, so the selection stays where it was.
        platform::showMessage(u"Меню"_s, removed.error().text, platform::Icon::Error);
    }
    updatePointOfSaleBox();
}

// Replaces the composition by a saved menu. The steps run in a fixed order: read the choice,
// settle the present menu, switch the point of sale, load, and switch back if nothing was loaded.
void MenuWindow::loadChosenMenu()
{
    const QString text = m_savedDatesCombo->currentText().trimmed();
    if (text.isEmpty())
        return;
    // A saved menu chosen in the list brings its point of sale; a date typed in is read for the
    // point of sale chosen in cboReal.
    const int index = m_savedDatesCombo->currentIndex();
    // The current index can still point to an entry after the user has typed over its text, so the
    // entry counts as chosen only while the two agree.
    const bool chosen = index >= 0 && m_savedDatesCombo->itemText(index).trimmed() == text;
    // The text of an entry may go on after the date with the name of the point of sale, and would
    // then not parse; the date stored with the entry is used instead.
    const QDate date = chosen ? m_savedDatesCombo->itemData(index, kEntryDateRole).toDate()
                              : QDate::fromString(text, kDateFormat);
    // Read before the unsaved menu is settled, because a save there can refill the box and leave
    // no current entry.
    const QVariant entryPoint = chosen ? m_savedDatesCombo->itemData(index, kEntryPointRole) : QVariant();
    if (!date.isValid())
        return;
    // (A save here refills the list.)
    if (!settleUnsavedMenu())
        return;
    // Switched only after the present menu is settled, so that a save in between still goes to the
    // point of sale that menu was composed for.
    const int previousPoint = m_pointOfSaleCombo->currentIndex();
    if (entryPoint.isValid())
        choosePointOfSale(entryPoint.toInt());
    const int point = pointOfSaleId();
    const auto loaded = loadMenu(m_store.savedMenus(), m_composition, date, point);
    if (!loaded) {
        showNotice(dataNotice(loaded.error()));
    } else {
        // Taken over even when no menu was found; the list then holds one empty name.
        m_savedVariantNames = loaded->savedVariantNames;
        showNotices(loaded->warnings);
        if (*loaded) {
            // The saved rows keep the costs, not why a line has no price.
            if (auto marked = markNoPriceLines(m_composition, unitPriceSource(m_prices), point); !marked)
                showNotice(dataNotice(marked.error()));
            rebuildMenuTree();
            // What was loaded is shown whole, from its first variant on.
            m_menuTree->expandAll();
            m_menuTree->nodes().select(m_menuTree->nodes().node(1));
            m_menuTreeWidget->scrollToTop();
            // Saving uses this date, so the loaded menu goes back to the day it came from. The
            // change also updates the title.
            m_dateEdit->setDate(date);
            showStatusMessage(loadStatusText(m_composition, date, pointOfSaleName()));
        } else {
            platform::showMessage(u"Меню"_s, nothingSavedText(date, pointOfSaleName()), platform::Icon::Information);
        }
    }
    // The composition was left as it was, so the box goes back to the point of sale that belongs
    // to it.
    if (!loaded || !*loaded)
        m_pointOfSaleCombo->setCurrentIndex(previousPoint);
    updatePointOfSaleBox();
}

void MenuWindow::saveMenu()
{
    saveComposition();
}

SaveReport MenuWindow::saveComposition()
{
    // Declared outside the block because the block ends the life of the wait cursor, before the
    // list is refilled and the status shown.
    SaveReport report;
    {
        widgets::WaitCursor wait;
        // Called when a menu saved earlier is in the way. A false answer keeps that menu, and the
        // variant counts as declined, not as failed.
        const auto askReplace = [](const QString &question) {
            return platform::askToDelete(u"Удаление меню"_s, question);
        };
        report = saveMenuVariants(m_store.savedMenus(), m_composition, menuDate(), pointOfSaleId(), askReplace,
                                  &showNotice);
    }
    // One saved variant is enough, even if others failed: the list may have gained a date.
    if (report.savedVariants > 0)
        fillSavedDates();
    showStatusMessage(saveStatusText(report));
    updatePointOfSaleBox();
    return report;
}

// Tells the caller whether the present menu may be dropped. False means the user cancelled or the
// save did not go through, and the caller must leave the menu alone.
bool MenuWindow::settleUnsavedMenu()
{
    // There is nothing to lose, or the user has no right to save and a question would lead
    // nowhere.
    if (m_composition.isEmpty() || !m_rights.saveMenus)
        return true;
    const auto differs = differsFromSaved(m_store.savedMenus(), m_composition, menuDate(), chosenPointOfSaleId());
    // Only a comparison that worked and found no difference skips the question. If the stored menu
    // cannot be read, the user is asked as though it differed.
    if (differs && !*differs)
        return true;
    switch (platform::dialogs().message(u"Меню"_s, u"Сохранить меню?"_s, platform::Icon::Question,
                                        platform::Buttons::YesNoCancel)) {
    case platform::Answer::Yes: {
        const SaveReport report = saveComposition();
        // Declined variants do not hold the caller back, since the user chose to keep the earlier
        // ones: 2 saved and 1 declined gives true, 2 saved and 1 failed gives false.
        return !report.refused && report.failedVariants == 0;
    }
    case platform::Answer::No:
        return true;
    // Cancel, and any answer other than yes or no, keeps the menu.
    default:
        return false;
    }
}

// Empties the composition and sets up the variants named in the settings. The constructor calls it
// without the question, the popup item with it.
void MenuWindow::clearMenu(bool ask)
{
    if (ask
        && !platform::askToDelete(u"Разработка меню"_s, u"Активное меню удалится,"_s + u'\n' + u"продолжить?"_s,
                                        platform::Icon::Information))
        return;
    // The qualifier is needed: inside the class the plain name means this member function, which
    // hides the free one.
    menu::clearMenu(m_composition, m_settings.menuVariantNames());
    m_savedVariantNames = QStringList{QString()};
    rebuildMenuTree();
    m_menuTree->nodes().select(m_menuTree->nodes().node(1));
    updatePointOfSaleBox();
}

void MenuWindow::runPopupItem(int item)
{
    switch (item) {
    case SaveItem:
        saveMenu();
        break;
    case ExportMenuExcelItem:
        emit exportMenuWorkbookRequested();
        updatePointOfSaleBox();
        break;
    case ClearItem:
        clearMenu(true);
        break;
    case ExportCardExcelItem:
        emit exportSelectedCardsRequested();
        break;
    case ExportAllCardsExcelItem:
        emit exportAllCardsRequested();
        break;
    case CorrectPriceItem: // the item with key "CorPrice"
        emit correctPriceRequested();
        break;
    case ExportMenuPdfItem:
        // Passes the number of the heading, not of the PDF entry, so that one signal serves three
        // exports and the receiver can tell which is meant.
        emit pdfExportRequested(ExportMenuItem);
        updatePointOfSaleBox();
        break;
    case ExportCardPdfItem:
        emit pdfExportRequested(ExportCardItem);
        break;
    case ExportAllCardsPdfItem:
        emit pdfExportRequested(ExportAllCardsItem);
        break;
    default:
        break;
    }
}

void MenuWindow::showPopup(const QPoint &globalPos)
{
    // Set at each showing, because the selection may have changed since the last one; only a dish
    // has a price to correct.
    m_popup->setItemEnabledByKey(u"CorPrice"_s, isDishKey(m_menuTree->nodes().selectedKey()));
    m_popup->showAt(globalPos);
}

// Returning true ends the handling of an event, so the tree does not also react to it with its own
// behaviour; the rest goes on to the base class.
bool MenuWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menuTreeWidget->viewport() && event->type() == QEvent::ContextMenu) {
        showPopup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (watched == m_menuTreeWidget && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Menu) {
            // The key brings no mouse position, so the popup opens at a fixed distance from the
            // tree's corner.
            showPopup(m_menuTreeWidget->mapToGlobal(QPoint(px(150), px(150))));
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            emit correctPriceRequested();
            return true;
        }
    }
    if (watched == m_menuTreeWidget && event->type() == QEvent::ContextMenu) {
        // The keyboard's context-menu request arrives here when the key press was not seen.
        showPopup(m_menuTreeWidget->mapToGlobal(QPoint(px(150), px(150))));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MenuWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        // Set before the placement is restored, and once only: a window hidden and shown again
        // keeps the size it has.
        m_placed = true;
        QWidget *frame = widgets::WindowPlacementKeeper::frameOf(this);
        // The wanted size is that of the window's contents, so what the frame adds is put on top:
        // a window of 640 by 480 in a frame of 650 by 510 adds 10 by 30.
        m_placement.restore(frame, comfortableSize() + (frame->size() - size()));
        m_placement.save(frame);
    }
}

QSize MenuWindow::comfortableSize() const
{
    // A tree as wide as a long dish name with its price and output, its indentation and picture;
    // as high as three variants of a dozen dishes each.
    const QFontMetrics metrics(font());
    const int longDish = metrics.horizontalAdvance(QString(66, u'н')); // sixty-six letters of middle width
    const int treeWidth = longDish + m_menuTreeWidget->indentation() * 3 + m_menuTreeWidget->iconSize().width() + 24;
    // Two trees and the button column, then the two gaps between the three grid columns and the
    // left and right margins.
    const int width = 2 * treeWidth + m_addButton->width() + 2 * px(50) + 2 * px(50);
    // A row is as high as the taller of text and picture. With both at 16 pixels it is 18, and the
    // 36 rows below come to 648.
    const int row = std::max(metrics.lineSpacing(), m_menuTreeWidget->iconSize().height()) + 2;
    const int height = row * 36 + m_dateEdit->sizeHint().height() + m_outputEdit->sizeHint().height()
        + px(50) * 6 + px(300);
    return QSize(width, height);
}

void MenuWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before the first showing the sizes come from the layout, not from the user; saving them
    // would overwrite the stored placement before showEvent() has read it.
    if (m_placed)
        m_placement.save(widgets::WindowPlacementKeeper::frameOf(this));
}

void MenuWindow::closeEvent(QCloseEvent *event)
{
    // Asked first, so that a cancelled question or a failed save leaves the window open with its
    // menu.
    if (!settleUnsavedMenu()) {
        event->ignore();
        return;
    }
    // Moving the window without resizing it does not pass through resizeEvent(), so the last
    // position is stored here.
    if (m_placed)
        m_placement.save(widgets::WindowPlacementKeeper::frameOf(this));
    QWidget::closeEvent(event);
}

} // namespace menu
