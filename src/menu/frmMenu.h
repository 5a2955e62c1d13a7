#pragma once
// The menu window frmMenu ("Меню"): the recipe tree on the left, the menu tree on the right, the
// date and point of sale of the menu, loading a saved menu, adding and removing dishes, the
// output box and the popup of the menu tree.
//
// The costing subsystem attaches to the signals below (popup items 3, 8, 11, the «Экспорт в
// PDF» items, "Корректировка цены", Enter and double click on the menu tree) and works on
// composition(), the menu tree and menuDate().

#include "model/Composition.h"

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

namespace widgets {
class PopupMenu;
}

namespace menu {

class MenuTree;
class RecipeTree;

class frmMenu : public QWidget
{
    Q_OBJECT

public:
    // Popup item numbers.
    enum PopupItem : int {
        ItemSave = 1,
        ItemExportMenu = 2,
        ItemExportMenuExcel = 3,
        ItemExportMenuWord = 4,
        ItemClear = 5,
        ItemExportCalc = 7,
        ItemExportCalcExcel = 8,
        ItemExportCalcWord = 9,
        ItemExportAllCalc = 10,
        ItemExportAllCalcExcel = 11,
        ItemExportAllCalcWord = 12,
        ItemCorPrice = 14,
        ItemExportMenuPdf = 15,
        ItemExportCalcPdf = 16,
        ItemExportAllCalcPdf = 17,
    };

    explicit frmMenu(QWidget *parent = nullptr);
    ~frmMenu() override;

    model::Composition &composition() { return m_composition; }
    const model::Composition &composition() const { return m_composition; }
    // The variant names the latest load found saved for its date and point of sale; one empty
    // name before any load and after a clear.
    const QStringList &savedVariantNames() const { return m_savedVariantNames; }
    RecipeTree &recipeTree() { return *m_recipeTree; }
    MenuTree &menuTree() { return *m_menuTree; }
    QTreeWidget *trvMenu() const { return m_trvMenu; }
    QTreeWidget *trvBl() const { return m_trvBl; }
    widgets::PopupMenu *cPMenu() const { return m_cPMenu; }

    // The date of the menu (dtpDate).
    QDate menuDate() const;
    // The point of sale chosen in cboReal: ShowKodReal of its position (-1 after a message).
    int currentKodReal() const;

    // Rebuilds the menu tree from the composition (leaves no node selected).
    void Generate_Tree_Menu();
    // Selects the menu-tree node of `key` (none when the key is not in the tree).
    void selectMenuNode(const QString &key);
    // cboReal is enabled exactly while variant 1 holds no dish.
    void Button();

    // Commands.
    void addCommand();                  // cmdAdd, Enter in txtOut
    void removeCommand();               // cmdDel
    void loadCommand();                 // cmdReadMenu
    void Save_All_Menus();              // popup "&Сохранить"
    void Clear_Menu(bool ask);
    void cPMenu_Click(int ItemNumber);
    // Enables "Корректировка цены" by the selection and shows the popup at `globalPos`.
    void showPopup(const QPoint &globalPos);

    // Fills `conTo` with the names of the points of sale and chooses the first.
    static void ShowSel(QComboBox *conTo, QWidget *formAct = nullptr);

signals:
    void previewMenuRequested();   // item 3: Preview_Menu (Button runs after it)
    void calcPrevRequested();      // item 8: Calc_Prev
    void calcPrevAllRequested();   // item 11: Calc_Prev_All
    void corPriceRequested();      // "CorPrice", Enter and double click on trvMenu
    // Items 15, 16, 17: the export of item ItemExportMenu, ItemExportCalc or ItemExportAllCalc
    // with a PDF beside every workbook.
    void pdfExportRequested(int exportItem);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Load_Menu_Menu();
    void Load_Menu_Dates();
    void restorePlacement();
    void savePlacement();
    QWidget *placementTarget();

    model::Composition m_composition;
    QStringList m_savedVariantNames{QString()};

    QLabel *m_lblDate = nullptr;
    QDateEdit *m_dtpDate = nullptr;
    QLabel *m_lblReal = nullptr;
    QComboBox *m_cboReal = nullptr;
    QPushButton *m_cmdReadMenu = nullptr;
    QComboBox *m_cboMenu = nullptr;
    QLabel *m_lblBl = nullptr;
    QTreeWidget *m_trvBl = nullptr;
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdDel = nullptr;
    QLabel *m_lblMenu = nullptr;
    QTreeWidget *m_trvMenu = nullptr;
    QLabel *m_LblBuff = nullptr;
    QLabel *m_lblOut = nullptr;
    QLineEdit *m_txtOut = nullptr;
    widgets::PopupMenu *m_cPMenu = nullptr;

    RecipeTree *m_recipeTree = nullptr;
    MenuTree *m_menuTree = nullptr;
    bool m_placed = false;
};

} // namespace menu
