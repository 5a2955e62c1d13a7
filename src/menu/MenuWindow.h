#pragma once
// The menu window frmMenu ("Меню"): the recipe tree on the left, the menu tree on the right, the
// date and point of sale of the menu, loading a saved menu, adding and removing dishes, the
// output box and the popup of the menu tree.
//
// The costing attaches to the signals below (the export items of the popup, the «Экспорт в PDF»
// items, "Корректировка цены", Enter and a double click on the menu tree) and works on
// composition(), the plain view of the menu tree (menuTreeNodes(), selectedMenuKey()),
// menuDate() and pointOfSaleName(); it tells what an export did with showStatusMessage().
//
// Closing the window (Esc too) with a composed menu that differs from what is saved asks
// «Сохранить меню?» first; so does loading another menu over it. On a server, a kitchen is
// offered the menus of its own points of sale only, and a role that may not save menus neither
// saves nor is asked to.

#include "catalogue/UnitPriceLookup.h"
#include "data/ServerRoles.h"
#include "menu/MenuStore.h"
#include "menu/TreeNode.h"
#include "model/Composition.h"
#include "shell/widgets/WindowPlacementKeeper.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace data {
class DataStore;
}
namespace shell {
class SettingsStore;
}
namespace widgets {
class PopupMenu;
}

namespace menu {

class MenuTree;
class RecipeTree;

class MenuWindow : public QWidget
{
    Q_OBJECT

public:
    // The numbers of the popup's items.
    enum PopupItem : int {
        SaveItem = 1,
        ExportMenuItem = 2,
        ExportMenuExcelItem = 3,
        ExportMenuWordItem = 4,
        ClearItem = 5,
        ExportCardItem = 7,
        ExportCardExcelItem = 8,
        ExportCardWordItem = 9,
        ExportAllCardsItem = 10,
        ExportAllCardsExcelItem = 11,
        ExportAllCardsWordItem = 12,
        CorrectPriceItem = 14,
        ExportMenuPdfItem = 15,
        ExportCardPdfItem = 16,
        ExportAllCardsPdfItem = 17,
    };

    MenuWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent = nullptr);
    ~MenuWindow() override;

    model::Composition &composition() { return m_composition; }
    const model::Composition &composition() const { return m_composition; }
    // The variant names the latest load found saved for its date and point of sale; one empty
    // name before any load and after a clear.
    const QStringList &savedVariantNames() const { return m_savedVariantNames; }
    RecipeTree &recipeTree() { return *m_recipeTree; }
    MenuTree &menuTree() { return *m_menuTree; }
    widgets::PopupMenu *popup() const { return m_popup; }

    // The menu tree as plain data: its nodes in order of addition and the selected node's key
    // (empty when none).
    QList<TreeNode> menuTreeNodes() const;
    QString selectedMenuKey() const;

    // The date of the menu (dtpDate).
    QDate menuDate() const;
    // The point of sale chosen in cboReal: its ID, or kNoPointOfSale after a message.
    int pointOfSaleId();
    // Its name as the list shows it; whether the list has one chosen.
    QString pointOfSaleName() const;
    bool hasChosenPointOfSale() const;

    // Rebuilds the menu tree from the composition (leaves no node selected).
    void rebuildMenuTree();
    // Selects the menu-tree node of `key` (none when the key is not in the tree).
    void selectMenuNode(const QString &key);
    void focusMenuTree();
    // cboReal is enabled exactly while no variant holds a dish: every line was priced for the
    // point of sale chosen.
    void updatePointOfSaleBox();
    // Tells in the main window's status bar what a command did.
    void showStatusMessage(const QString &text);
    // When the composed menu differs from what is saved, asks «Сохранить меню?»: Да saves it,
    // Нет lets it go. False when it is to be kept: Отмена, or a save that did not get through.
    bool settleUnsavedMenu();

    // Commands.
    void addSelectedRecipe();           // cmdAdd, Enter in txtOut
    void removeSelectedDish();          // cmdDel
    void loadChosenMenu();              // cmdReadMenu
    void saveMenu();                    // popup "&Сохранить", Ctrl+S
    void clearMenu(bool ask);           // popup "&Очистить" (asks), and when the window opens
    void runPopupItem(int item);
    // Enables "Корректировка цены" by the selection and shows the popup at `globalPos`.
    void showPopup(const QPoint &globalPos);

signals:
    void exportMenuWorkbookRequested();   // "&Excel" of "&Экспорт меню" (updatePointOfSaleBox runs after it)
    void exportSelectedCardsRequested();  // "&Excel" of "&Экспорт калькуляции"
    void exportAllCardsRequested();       // "&Excel" of "Экспорт &всей калькуляции"
    void correctPriceRequested();         // "Корректировка цены", Enter and a double click on trvMenu
    // The «Экспорт в PDF» items: the export of item ExportMenuItem, ExportCardItem or
    // ExportAllCardsItem with a PDF beside every workbook.
    void pdfExportRequested(int exportItem);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildPopup();
    void fillSavedDates();
    void fillPointsOfSale();
    void updateTitle();
    // The save command's work; what it did.
    SaveReport saveComposition();
    // The ID of the point of sale chosen in cboReal without a message; kNoPointOfSale for none.
    int chosenPointOfSaleId() const;
    // Chooses the point of sale of that ID in cboReal; false when the list has none such.
    bool choosePointOfSale(int id);
    // Makes `item` of the menu tree the selected node, its parents expanded and it in sight.
    void showMenuNode(QTreeWidgetItem *item);
    // The size that shows both trees with a long dish, its price and output whole.
    QSize comfortableSize() const;

    data::DataStore &m_store;
    shell::SettingsStore &m_settings;
    catalogue::UnitPriceLookup m_prices;
    widgets::WindowPlacementKeeper m_placement;

    data::AccessRights m_rights;
    model::Composition m_composition;
    QStringList m_savedVariantNames{QString()};

    QLabel *m_dateLabel = nullptr;
    QDateEdit *m_dateEdit = nullptr;
    QLabel *m_pointOfSaleLabel = nullptr;
    QComboBox *m_pointOfSaleCombo = nullptr;
    QPushButton *m_loadButton = nullptr;
    QComboBox *m_savedDatesCombo = nullptr;
    QLabel *m_recipesLabel = nullptr;
    QTreeWidget *m_recipeTreeWidget = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QLabel *m_menuLabel = nullptr;
    QTreeWidget *m_menuTreeWidget = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLabel *m_outputLabel = nullptr;
    QLineEdit *m_outputEdit = nullptr;
    widgets::PopupMenu *m_popup = nullptr;

    RecipeTree *m_recipeTree = nullptr;
    MenuTree *m_menuTree = nullptr;
    bool m_placed = false;
};

} // namespace menu
