#pragma once
// The settings of application "Меновар" (an INI file in user scope, one group per section) as
// one object with typed accessors: every section and key the program knows is named here and
// nowhere else. Values are read from the file once and kept; a value set through this object is
// written at once and seen by every later read. A hand edit of the file while the program runs
// is seen at the next start.

#include "shell/MenuLayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace shell {

// Window placement is stored in 1/1440 inch; 15 units make one pixel.
constexpr int kTwipsPerPixel = 15;

// Size and position of a window in 1/1440 inch.
struct WindowPlacement
{
    int height = 0;
    int width = 0;
    int top = 0;
    int left = 0;
};

// How a popup menu looks (the style keys of a window's section or of UserInterface).
struct PopupLook
{
    bool officeXpStyle = false;
    bool gradientHighlight = false;
    bool buttonHighlight = false;
    int headerStyle = 1;
};

// The captions a costing card prints (section Calc), with their defaults.
struct CardCaptions
{
    QString totalFor100 = QStringLiteral("Общая стоимость сырьевого набора на 100 блюд"); // summ100bl
    QString markup = QStringLiteral("Наценка");                                          // Nac
    QString salePrice = QStringLiteral("Продажная цена одного блюда");                   // sale1bl
    QString output = QStringLiteral("Выход в готовом виде");                             // out
    QString productionManager = QStringLiteral("Зав. производством");                    // ZavTit
    QString priceEconomist = QStringLiteral("Экономист по ценам");                       // EconTit
    QString director = QStringLiteral("УТВЕРЖДАЮ: Директор");                            // DirTit
};

// The organisation and the people who sign a costing card (section Calc), all empty by default:
// an empty one leaves a line to fill in by hand.
struct CardRequisites
{
    QString organisation;      // OrgName
    QString okpo;              // OrgOKPO
    QString director;          // DirName
    QString productionManager; // ZavName
    QString priceEconomist;    // EconName
};

// The columns of one supplier's price list as the import last used them: each a column's letter
// ("A", "B"...) or number as typed, empty when the list has no such column.
struct PriceListColumns
{
    QString code;
    QString name;
    QString price;
    QString unit;
    int headerRows = 0;
};

class SettingsStore
{
public:
    // The store at the settings location in force (see useFolder), or the INI file given.
    SettingsStore();
    explicit SettingsStore(const QString &iniFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString fileName() const;

    // Points every store made after it without a file at an INI file in `folder` (a second installation,
    // a demo, the tests); an empty folder restores the user's own location.
    static void useFolder(const QString &folder);

    // --- Data root and file names (read once by the start-up).
    QString dataRootFolder(const QString &fallback) const;   // Data/Dir_book
    bool hasDataRootFolder() const;
    void setDataRootFolder(const QString &folder);
    QString dbSubfolder() const;                             // Data/Dir_of_Base
    QString templatesSubfolder() const;                      // Documents/Shablon_Folder
    QString mainFile() const;                                // Calc/NameBase
    QString productsFile() const;                            // Prod/dbProd
    QString recipeBaseListFile() const;                      // Bl/NameBlBase
    QString suppliersTable() const;                          // Calc/Table_Client
    QString pricesTable() const;                             // Prod/tbProdCalc
    QString pointsOfSaleTable() const;                       // Prod/tbReal
    QString deliveryNotesTable() const;                      // Prod/tbNakl
    QString unitsTable() const;                              // Prod/tbEDI
    QString menuTable() const;                               // Prod/tbMenu
    QString productsTable() const;                           // Prod/tbProd
    QString recipeBaseListTable() const;                     // Bl/Table_Bl_Bases

    // --- Documents.
    QString outputFolder() const;                            // Documents/Output_Folder; empty: the default
    void setOutputFolder(const QString &folder);
    bool openDocuments() const;                              // Documents/Open_Documents
    void setOpenDocuments(bool on);
    bool oneBook() const;                                    // Documents/OneBook: all cards in one workbook
    void setOneBook(bool on);

    // --- Costing (section Calc).
    double globalMarkup() const;                             // GlobalNac; empty or not a number: 0
    void setGlobalMarkup(const QString &typed);
    bool lossesArePreservation() const;                      // boolProcUseInBase
    void setLossesArePreservation(bool on);
    bool recalculatePrice() const;                           // bReCalcPrice: on unless "0"; a fresh store: on
    void setRecalculatePrice(bool on);
    int recalculationUnitId() const;                         // lCodeReCalc
    void setRecalculationUnitId(int id);
    // Whether lCodeReCalc is stored at all (a fresh store takes its unit from the units table).
    bool hasRecalculationUnit() const;
    CardCaptions cardCaptions() const;
    // The caption keys the settings window edits: summ100bl, sale1bl, out, ZavTit, EconTit, DirTit.
    static QStringList editableCaptionKeys();
    QString caption(const QString &key) const;
    void setCaption(const QString &key, const QString &text);
    CardRequisites cardRequisites() const;
    // The requisite keys the settings window edits: OrgName, OrgOKPO, DirName, ZavName, EconName.
    static QStringList requisiteKeys();
    QString requisite(const QString &key) const;
    void setRequisite(const QString &key, const QString &text);

    // --- Menu variants (Calc/Menu1..Menu100): never empty; the three defaults are written when
    // Menu1 is empty.
    QStringList menuVariantNames();
    // Replaces the stored names: Menu1..MenuN, the keys after them up to Menu100 removed. A name
    // beyond the hundredth is stored but never read back.
    void setMenuVariantNames(const QStringList &names);

    // --- The menu workbook's layout (section ШаблонМеню).
    MenuLayout menuLayout() const;

    // --- Windows: the section named like the window's caption.
    WindowPlacement placement(const QString &section, const WindowPlacement &fallback) const;
    void setPlacement(const QString &section, const WindowPlacement &p);
    // True once a size was stored for the window (it was shown before).
    bool hasPlacement(const QString &section) const;
    int windowState(const QString &section) const;           // "0" normal, "1" minimised, "2" maximised
    void setWindowState(const QString &section, int state);
    int columnWidth(const QString &section, const QString &key, int fallback) const;
    void setColumnWidth(const QString &section, const QString &key, int width);
    int integer(const QString &section, const QString &key, int fallback) const;
    // gridName + "Col" + n + "Order" for every column; nothing for fewer than two columns.
    void setColumnOrder(const QString &section, const QString &gridName, const QList<int> &displayPositions);
    PopupLook windowPopupLook(const QString &section) const; // Popup_Meh_XP, Popup_Meh_GradientHighlight
    PopupLook userInterfacePopupLook() const;                // section UserInterface

    // --- The product card's grids (section "Продукты") and the suppliers window ("Поставщики").
    enum class CardGrid { Deliveries, MarkupRules, ProcessingLosses }; // keys col<n>, ncl<n>, pcl<n>
    int cardColumnWidth(CardGrid grid, int column, int fallback) const;
    void setCardColumnWidth(CardGrid grid, int column, int width);
    void setMarkupRulesColumnOrder(const QList<int> &displayPositions); // sgrNacCol<n>Order
    int supplierColumnWidth(int column, int fallback) const;           // col<n>
    int supplierColumnOrder(int column) const;                          // Col<n>Order, "1" each

    // --- The price-list import (section «Импорт прайс-листа», beside the window's placement): the
    // columns per supplier (keys Код<ID>, Наименование<ID>, Цена<ID>, ЕдИзм<ID>, Заголовок<ID>),
    // the folder and the supplier last used.
    std::optional<PriceListColumns> priceListColumns(int supplierId) const; // nothing: never stored
    void setPriceListColumns(int supplierId, const PriceListColumns &columns);
    QString priceListFolder() const;                                    // Папка; empty: none yet
    void setPriceListFolder(const QString &folder);
    int priceListSupplier() const;                                      // Поставщик; 0: none yet
    void setPriceListSupplier(int supplierId);

    // --- Low level, for the keys above and the tests.
    QString text(const QString &section, const QString &key, const QString &fallback) const;
    void setText(const QString &section, const QString &key, const QString &value);
    void remove(const QString &section, const QString &key);
    bool contains(const QString &section, const QString &key) const;

private:
    bool flag(const QString &section, const QString &key, bool fallback) const; // "True"/"False"
    std::optional<QString> cached(const QString &section, const QString &key) const;

    std::unique_ptr<QSettings> m_store;
    // section + '/' + key -> the stored text, or nothing for an absent key.
    mutable QHash<QString, std::optional<QString>> m_cache;
};

} // namespace shell
