#include "menu/MenuWindow.h"

#include "data/DataStore.h"
#include "menu/AddDish.h"
#include "menu/MenuCommands.h"
#include "menu/MenuStore.h"
#include "menu/MenuTree.h"
#include "menu/NoticeBox.h"
#include "menu/PointsOfSale.h"
#include "menu/RecipeTree.h"
#include "menu/RecipeTreeLayout.h"
#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "shell/ProgramTitle.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/PopupMenu.h"
#include "shell/widgets/RecipeTextQuestion.h"
#include "shell/widgets/WaitCursor.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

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
    return twips / shell::kTwipsPerPixel;
}

} // namespace

MenuWindow::MenuWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_store(store), m_settings(settings),
      m_prices(store, settings),
      m_placement(settings, kSection, kDefaultPlacement, widgets::WindowPlacementKeeper::KeepsState::Yes)
{
    setObjectName(u"frmMenu"_s);
    setWindowTitle(u"Меню"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    m_dateEdit->setDate(QDate::currentDate());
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
    m_menuTreeWidget->installEventFilter(this);
    m_menuTreeWidget->viewport()->installEventFilter(this);

    // Opening: popup, saved dates, points of sale, recipe tree, a cleared menu and its bare tree.
    m_savedDatesCombo->clear();
    buildPopup();
    fillSavedDates();
    fillPointsOfSale();
    m_recipeTree->prepare();
    clearMenu(false);
    m_menuTree->prepare(m_composition);
}

MenuWindow::~MenuWindow()
{
    m_store.recipes().setBadTextHandler(nullptr);
}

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
    m_savedDatesCombo = new QComboBox(this);
    named(m_savedDatesCombo, "cboMenu", u"список дат на которые сохранено меню"_s);
    m_savedDatesCombo->setEditable(true);
    m_savedDatesCombo->setMinimumContentsLength(10);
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
    // Long node texts scroll sideways instead of being cut. Both trees show a usable stretch of
    // their nodes however small a size the window restores; the space beyond goes to them.
    for (QTreeWidget *t : {m_recipeTreeWidget, m_menuTreeWidget}) {
        t->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        t->header()->setStretchLastSection(false);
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

int MenuWindow::pointOfSaleId()
{
    const auto id = pointOfSaleIdAt(m_store.pointsOfSale(), m_pointOfSaleCombo->currentIndex() + 1);
    if (!id) {
        showNotice(dataNotice(id.error()));
        return kNoPointOfSale;
    }
    return *id;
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
    const auto names = pointOfSaleNames(m_store.pointsOfSale());
    m_pointOfSaleCombo->clear();
    if (!names) {
        showNotice(dataNotice(names.error()));
        return;
    }
    if (names->isEmpty()) {
        platform::showMessage(u"Точки реализации"_s,
                              u"Нет точек реализации"_s + u'\n' + u"Перед работой необходимо их добавить"_s,
                              platform::Icon::Error);
        return;
    }
    m_pointOfSaleCombo->addItems(*names);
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
    m_popup->addItem(u"Корректировка цены"_s, QString(), CorrectPriceItem, 0, -1, false, false, u"CorPrice"_s);
    const shell::PopupLook look = m_settings.windowPopupLook(kSection);
    m_popup->setOfficeXpStyle(look.officeXpStyle);
    m_popup->setGradientHighlight(look.gradientHighlight);
    connect(m_popup, &widgets::PopupMenu::clicked, this, &MenuWindow::runPopupItem);
}

void MenuWindow::fillSavedDates()
{
    const auto dates = savedMenuDates(m_store.savedMenus());
    if (!dates) {
        showNotice(dataNotice(dates.error()));
        return;
    }
    if (dates->isEmpty())
        return;
    m_savedDatesCombo->clear();
    m_savedDatesCombo->addItems(*dates);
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

void MenuWindow::updatePointOfSaleBox()
{
    m_pointOfSaleCombo->setEnabled(!m_menuTree->firstVariantHasDishes());
}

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
    request.pointOfSaleId = pointOfSaleId();
    request.today = QDate::currentDate();
    request.nodeOutput = outputOfNodeText(recipeText);
    const AddedDish added
        = addDish(m_composition, dishSources(m_store.recipes(), m_store.products(), m_prices), request);
    showNotices(added.notices);
    rebuildMenuTree();
    menuNodes.select(m_menuTree->lastSlotDishNode());
    m_pointOfSaleCombo->setEnabled(false);
}

void MenuWindow::removeSelectedDish()
{
    QTreeWidgetItem *node = m_menuTree->nodes().selected();
    QString variantName;
    if (node && node->parent() && node->parent()->parent())
        variantName = node->parent()->parent()->text(0);
    if (auto removed = removeDish(m_composition, KeyedTree::keyOf(node), variantName); removed)
        rebuildMenuTree();
    else
        platform::showMessage(u"Меню"_s, removed.error().text, platform::Icon::Error);
    updatePointOfSaleBox();
}

void MenuWindow::loadChosenMenu()
{
    const int index = m_savedDatesCombo->currentIndex();
    const QString text = m_savedDatesCombo->currentText();
    if (text.isEmpty() || index < 0 || m_savedDatesCombo->itemText(index) != text)
        return;
    const QDate date = QDate::fromString(text, u"dd.MM.yyyy"_s);
    if (!date.isValid())
        return;
    const int point = pointOfSaleId();
    const auto loaded = loadMenu(m_store.savedMenus(), m_composition, date, point);
    if (!loaded) {
        showNotice(dataNotice(loaded.error()));
    } else {
        m_savedVariantNames = loaded->savedVariantNames;
        showNotices(loaded->warnings);
        if (*loaded) {
            rebuildMenuTree();
            m_menuTree->nodes().select(m_menuTree->nodes().node(1));
            m_dateEdit->setDate(date);
        }
    }
    updatePointOfSaleBox();
}

void MenuWindow::saveMenu()
{
    {
        widgets::WaitCursor wait;
        const auto askReplace = [](const QString &question) {
            return platform::askYesNo(u"Удаление меню"_s, question);
        };
        menu::saveMenu(m_store.savedMenus(), m_composition, menuDate(), pointOfSaleId(), askReplace, &showNotice);
    }
    updatePointOfSaleBox();
}

void MenuWindow::clearMenu(bool ask)
{
    if (ask
        && !platform::askYesNo(u"Разработка меню"_s, u"Активное меню удалится,"_s + u'\n' + u"продолжить?"_s,
                               platform::Icon::Information))
        return;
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
    m_popup->setItemEnabledByKey(u"CorPrice"_s, isDishKey(m_menuTree->nodes().selectedKey()));
    m_popup->showAt(globalPos);
}

bool MenuWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menuTreeWidget->viewport() && event->type() == QEvent::ContextMenu) {
        showPopup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (watched == m_menuTreeWidget && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Menu) {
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
        m_placed = true;
        QWidget *frame = widgets::WindowPlacementKeeper::frameOf(this);
        m_placement.restore(frame);
        m_placement.save(frame);
    }
}

void MenuWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_placed)
        m_placement.save(widgets::WindowPlacementKeeper::frameOf(this));
}

void MenuWindow::closeEvent(QCloseEvent *event)
{
    if (m_placed)
        m_placement.save(widgets::WindowPlacementKeeper::frameOf(this));
    QWidget::closeEvent(event);
}

} // namespace menu
