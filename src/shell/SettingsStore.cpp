/*
 * Answers typed questions about the settings from one QSettings object and a hash of the values
 * already read. Getters go through text, flag, integer or contains to cached, which looks a key up
 * once and remembers its absence too. Setters end in setText or remove, which change the file and
 * the hash together; code that wrote to m_store directly would leave old values in the hash.
 * Fallbacks are applied after the hash lookup and are not stored in it, so one absent key can be
 * read with different defaults. menuVariantNames is the getter that may also write.
 */
#include "shell/SettingsStore.h"

#include "shell/Numbers.h"

#include <QSettings>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// Must equal the name used in Settings.cpp, or the free functions and this class would open
// different files. It is initialised at run time, so a static object in another source file must
// not create a SettingsStore: its initialisation could run first.
const QString kApplication = u"Меновар"_s;

// These are the group names inside the file. Changing one makes the values stored under the old
// name unreachable, and those also listed in sectionName must stay the same there.
const QString kData = u"Data"_s;
const QString kDocuments = u"Documents"_s;
const QString kBl = u"Bl"_s;
const QString kProd = u"Prod"_s;
const QString kCalc = u"Calc"_s;
const QString kLayout = u"ШаблонМеню"_s;
const QString kUserInterface = u"UserInterface"_s;
const QString kProductCard = u"Продукты"_s;
const QString kSuppliers = u"Поставщики"_s;
const QString kPriceList = u"Импорт прайс-листа"_s; // the window's caption: its placement is there too

// ReadMenuVariants in Settings.cpp uses the same limit of 100; keep the two equal.
constexpr int kMaxMenuVariants = 100;

QString menuKey(int n)
{
    return u"Menu"_s + QString::number(n);
}

// Reads whole numbers directly and rounds others to the nearest integer, so a stored 4500,6 gives
// 4501. The range test comes before the conversion because a double beyond int would not fit; NaN
// fails both comparisons and yields the fallback.
int toInt(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        return v;
    // Window sizes are written as numbers and may come back with a fraction.
    const double d = parseNumber(text, &ok);
    return ok && d >= INT_MIN && d <= INT_MAX ? int(std::lround(d)) : fallback;
}

} // namespace

// The file path is settled at construction, so a later useFolder does not move this object.
// Organisation and application share one name, which puts the file at Меновар/Меновар.ini below
// the settings folder.
SettingsStore::SettingsStore()
    : m_store(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kApplication, kApplication))
{
}

SettingsStore::SettingsStore(const QString &iniFile) : m_store(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

// Defined here and not in the header, where QSettings is only declared: unique_ptr needs the
// complete type to delete it.
SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const
{
    return m_store->fileName();
}

void SettingsStore::useFolder(const QString &folder)
{
    // Qt offers no way back to its own default once a path is set, so remember it first: the
    // folder above "<organisation>/<application>.ini".
    static const QString defaultFolder = [] {
        // Runs once, on the first call and before setPath below. From "<base>/Меновар/Меновар.ini"
        // the first cut leaves "<base>/Меновар" and the second "<base>", which is the form setPath
        // expects. A setPath call made elsewhere earlier would be remembered as the default
        // instead.
        const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, kApplication, kApplication).fileName();
        const QString dir = file.left(file.lastIndexOf(u'/'));
        return dir.left(dir.lastIndexOf(u'/'));
    }();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.isEmpty() ? defaultFolder : folder);
}

// The single point where stored values are read. It fills the mutable hash although it is const,
// so two threads must not use one store at the same time, even just for reading.
std::optional<QString> SettingsStore::cached(const QString &section, const QString &key) const
{
    const QString id = section + u'/' + key;
    // A hit may hold nothing, which means the key is known to be absent; that answer also saves
    // the file lookup.
    auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd())
        return *it;
    std::optional<QString> value;
    const QVariant v = m_store->value(id);
    if (v.isValid()) {
        // A value edited by hand with an unquoted comma ("GlobalNac=12,5") is read by the INI
        // parser as a list; it is still the one text the user wrote.
        value = v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    }
    m_cache.insert(id, value);
    return value;
}

// The fallback stands in for an absent key only. A key stored with an empty value returns the
// empty text, so callers that need a usable value must test for it.
QString SettingsStore::text(const QString &section, const QString &key, const QString &fallback) const
{
    return cached(section, key).value_or(fallback);
}

void SettingsStore::setText(const QString &section, const QString &key, const QString &value)
{
    // sync also takes in changes other programs made to the file, but keys already in the hash
    // keep their remembered value. QSettings quotes a text such as "12,5" when writing, so it
    // comes back as one string and not as a list.
    const QString id = section + u'/' + key;
    m_store->setValue(id, value);
    m_store->sync(); // write failures are ignored: the value still holds for this run
    m_cache.insert(id, value);
}

void SettingsStore::remove(const QString &section, const QString &key)
{
    const QString id = section + u'/' + key;
    m_store->remove(id);
    m_store->sync();
    // Storing "absent" instead of dropping the entry keeps the key gone for this run, even if the
    // file could not be changed.
    m_cache.insert(id, std::nullopt);
}

bool SettingsStore::contains(const QString &section, const QString &key) const
{
    return cached(section, key).has_value();
}

// The fallback applies only to an absent key. A stored text other than "True", in whatever case,
// reads as false: "1" is false here even when the fallback is true.
bool SettingsStore::flag(const QString &section, const QString &key, bool fallback) const
{
    const std::optional<QString> v = cached(section, key);
    if (!v)
        return fallback;
    return v->trimmed().compare(u"True"_s, Qt::CaseInsensitive) == 0;
}

// The fallback covers both an absent key and a text that toInt cannot turn into an int.
int SettingsStore::integer(const QString &section, const QString &key, int fallback) const
{
    const std::optional<QString> v = cached(section, key);
    return v ? toInt(*v, fallback) : fallback;
}

// ---- Data root and file names ----

QString SettingsStore::dataRootFolder(const QString &fallback) const { return text(kData, u"Dir_book"_s, fallback); }
// True also when the stored folder is an empty text, since only the presence of the key counts.
bool SettingsStore::hasDataRootFolder() const { return contains(kData, u"Dir_book"_s); }
void SettingsStore::setDataRootFolder(const QString &folder) { setText(kData, u"Dir_book"_s, folder); }
QString SettingsStore::dbSubfolder() const { return text(kData, u"Dir_of_Base"_s, u"DB"_s); }
QString SettingsStore::templatesSubfolder() const { return text(kDocuments, u"Shablon_Folder"_s, u"Шаблоны"_s); }
QString SettingsStore::mainFile() const { return text(kCalc, u"NameBase"_s, u"db101.sqlite"_s); }
QString SettingsStore::productsFile() const { return text(kProd, u"dbProd"_s, u"db011.sqlite"_s); }
QString SettingsStore::recipeBaseListFile() const { return text(kBl, u"NameBlBase"_s, u"bl_base.sqlite"_s); }
QString SettingsStore::suppliersTable() const { return text(kCalc, u"Table_Client"_s, u"dt101"_s); }
QString SettingsStore::pricesTable() const { return text(kProd, u"tbProdCalc"_s, u"dt102"_s); }
// A key of its own: read under tbProdCalc it would be the price table as soon as a user renamed
// that one.
QString SettingsStore::pointsOfSaleTable() const { return text(kProd, u"tbReal"_s, u"dt103"_s); }
QString SettingsStore::deliveryNotesTable() const { return text(kProd, u"tbNakl"_s, u"dt104"_s); }
QString SettingsStore::unitsTable() const { return text(kProd, u"tbEDI"_s, u"dt105"_s); }
QString SettingsStore::menuTable() const { return text(kProd, u"tbMenu"_s, u"Menu"_s); }
QString SettingsStore::productsTable() const { return text(kProd, u"tbProd"_s, u"dt010"_s); }
QString SettingsStore::recipeBaseListTable() const { return text(kBl, u"Table_Bl_Bases"_s, u"Base_ID"_s); }

// ---- Documents ----

QString SettingsStore::outputFolder() const { return text(kDocuments, u"Output_Folder"_s, QString()); }
void SettingsStore::setOutputFolder(const QString &folder) { setText(kDocuments, u"Output_Folder"_s, folder); }
// On unless the text is "False" or "0", so an empty or unknown text leaves opening on. oneBook
// works the other way round, and in both an unrecognised text gives the same answer as an absent
// key.
bool SettingsStore::openDocuments() const
{
    const QString v = text(kDocuments, u"Open_Documents"_s, u"True"_s).trimmed();
    return v.compare(u"False"_s, Qt::CaseInsensitive) != 0 && v != u"0";
}
void SettingsStore::setOpenDocuments(bool on) { setText(kDocuments, u"Open_Documents"_s, on ? u"True"_s : u"False"_s); }

// Off unless the text is "True" or "1"; "yes", for instance, counts as off.
bool SettingsStore::oneBook() const
{
    const QString v = text(kDocuments, u"OneBook"_s, u"False"_s).trimmed();
    return v.compare(u"True"_s, Qt::CaseInsensitive) == 0 || v == u"1";
}
void SettingsStore::setOneBook(bool on) { setText(kDocuments, u"OneBook"_s, on ? u"True"_s : u"False"_s); }

// ---- Costing ----

double SettingsStore::globalMarkup() const
{
    const QString t = text(kCalc, u"GlobalNac"_s, u"0"_s).trimmed();
    // A key stored with an empty value does not get the "0" default from text, so it is caught
    // here before parsing.
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = parseNumber(t, &ok);
    return ok ? v : 0.0;
}

// The text is stored exactly as typed, without a check. globalMarkup interprets it on reading and
// counts an entry that does not parse as 0.
void SettingsStore::setGlobalMarkup(const QString &typed) { setText(kCalc, u"GlobalNac"_s, typed); }

bool SettingsStore::lossesArePreservation() const { return flag(kCalc, u"boolProcUseInBase"_s, true); }
void SettingsStore::setLossesArePreservation(bool on)
{
    setText(kCalc, u"boolProcUseInBase"_s, on ? u"True"_s : u"False"_s);
}

// Norms and prices in kilograms are what a card is read in: a fresh store recalculates.
bool SettingsStore::recalculatePrice() const { return text(kCalc, u"bReCalcPrice"_s, u"1"_s).trimmed() != u"0"; }
// The stored form must stay "1" and "0". recalculatePrice compares with "0" alone, so a stored
// "False" would read as on.
void SettingsStore::setRecalculatePrice(bool on) { setText(kCalc, u"bReCalcPrice"_s, on ? u"1"_s : u"0"_s); }
// Returns 0 for an absent key as well as for a stored 0; hasRecalculationUnit tells the two apart.
int SettingsStore::recalculationUnitId() const { return integer(kCalc, u"lCodeReCalc"_s, 0); }
void SettingsStore::setRecalculationUnitId(int id) { setText(kCalc, u"lCodeReCalc"_s, QString::number(id)); }
bool SettingsStore::hasRecalculationUnit() const { return contains(kCalc, u"lCodeReCalc"_s); }

CardCaptions SettingsStore::cardCaptions() const
{
    // The struct starts with the default captions, and every line passes the field's own current
    // value as the fallback. A caption stored as empty stays empty and does not return to its
    // default.
    CardCaptions c;
    c.totalFor100 = text(kCalc, u"summ100bl"_s, c.totalFor100);
    c.markup = text(kCalc, u"Nac"_s, c.markup);
    c.salePrice = text(kCalc, u"sale1bl"_s, c.salePrice);
    c.output = text(kCalc, u"out"_s, c.output);
    c.productionManager = text(kCalc, u"ZavTit"_s, c.productionManager);
    c.priceEconomist = text(kCalc, u"EconTit"_s, c.priceEconomist);
    c.director = text(kCalc, u"DirTit"_s, c.director);
    return c;
}

// Leaves out Nac, although cardCaptions and caption both know that key.
QStringList SettingsStore::editableCaptionKeys()
{
    return {u"summ100bl"_s, u"sale1bl"_s, u"out"_s, u"ZavTit"_s, u"EconTit"_s, u"DirTit"_s};
}

// Looks up one caption by key with the same defaults as cardCaptions. A key missing from the table
// falls back to an empty text, so a new caption has to be added in both methods.
QString SettingsStore::caption(const QString &key) const
{
    const CardCaptions defaults;
    const QHash<QString, QString> fallback{{u"summ100bl"_s, defaults.totalFor100}, {u"Nac"_s, defaults.markup},
                                           {u"sale1bl"_s, defaults.salePrice},     {u"out"_s, defaults.output},
                                           {u"ZavTit"_s, defaults.productionManager},
                                           {u"EconTit"_s, defaults.priceEconomist}, {u"DirTit"_s, defaults.director}};
    return text(kCalc, key, fallback.value(key));
}

void SettingsStore::setCaption(const QString &key, const QString &value) { setText(kCalc, key, value); }

CardRequisites SettingsStore::cardRequisites() const
{
    // Fields are filled through requisite, so the card gets the names trimmed.
    CardRequisites r;
    r.organisation = requisite(u"OrgName"_s);
    r.okpo = requisite(u"OrgOKPO"_s);
    r.director = requisite(u"DirName"_s);
    r.productionManager = requisite(u"ZavName"_s);
    r.priceEconomist = requisite(u"EconName"_s);
    return r;
}

QStringList SettingsStore::requisiteKeys()
{
    return {u"OrgName"_s, u"OrgOKPO"_s, u"DirName"_s, u"ZavName"_s, u"EconName"_s};
}

// Blanks around a name are no part of it: the card prints it centred on its line.
QString SettingsStore::requisite(const QString &key) const { return text(kCalc, key, QString()).trimmed(); }
// Blanks are stored as given and removed on reading, in requisite.
void SettingsStore::setRequisite(const QString &key, const QString &value) { setText(kCalc, key, value); }

// ---- Menu variants ----

QStringList SettingsStore::menuVariantNames()
{
    const QStringList defaults = {u"Основное меню"_s, u"Диетическое меню"_s, u"Банкетное меню"_s};
    // Menu1 alone decides. When it is empty, the defaults replace Menu1 to Menu3 whatever the
    // other two hold, while Menu4 and later stay. setText also fills the hash, so the loop below
    // finds the defaults even if the file cannot be written.
    if (text(kCalc, menuKey(1), QString()).isEmpty()) {
        for (int d = 0; d < defaults.size(); ++d)
            setText(kCalc, menuKey(d + 1), defaults.at(d));
    }
    QStringList names;
    for (int i = 1; i <= kMaxMenuVariants; ++i) {
        const QString v = text(kCalc, menuKey(i), QString());
        // Gaps close up: Menu1 "A", Menu2 empty and Menu3 "B" give {"A", "B"}. A position in the
        // list is therefore not always the number of its key.
        if (!v.isEmpty())
            names.append(v);
    }
    return names.isEmpty() ? defaults : names;
}

// The first name must not be empty, because menuVariantNames would then write the defaults over
// the first three keys. An empty list removes the keys up to Menu100, and the next read brings the
// defaults back.
void SettingsStore::setMenuVariantNames(const QStringList &names)
{
    // With two names, Menu1 and Menu2 are written and Menu3 to Menu100 are removed where present;
    // with 120 names all 120 are written and nothing is removed. The contains test spares a file
    // sync for keys that are already absent.
    for (int i = 1; i <= std::max(int(names.size()), kMaxMenuVariants); ++i) {
        if (i <= names.size())
            setText(kCalc, menuKey(i), names.at(i - 1));
        else if (contains(kCalc, menuKey(i)))
            remove(kCalc, menuKey(i));
    }
}

// ---- Menu workbook layout ----

MenuLayout SettingsStore::menuLayout() const
{
    const MenuLayout d;
    // Stricter than flag: a text that is neither "True" nor "False" gives the layout's default
    // instead of false.
    auto boolean = [&](const QString &key, bool fallback) {
        const QString v = text(kLayout, key, fallback ? u"True"_s : u"False"_s).trimmed();
        if (v.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (v.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            return false;
        return fallback;
    };
    MenuLayout l;
    l.firstRow = integer(kLayout, u"ПерваяСтрока"_s, d.firstRow);
    l.firstColumn = integer(kLayout, u"ПерваяКолонка"_s, d.firstColumn);
    l.nameColumn = integer(kLayout, u"КолонкаИмя"_s, d.nameColumn);
    l.outColumn = integer(kLayout, u"КолонкаВыход"_s, d.outColumn);
    l.priceColumn = integer(kLayout, u"КолонкаЦена"_s, d.priceColumn);
    l.boldGroups = boolean(u"ВыделятьЖГруппы"_s, d.boldGroups);
    return l;
}

// ---- Windows ----

WindowPlacement SettingsStore::placement(const QString &section, const WindowPlacement &fallback) const
{
    // The values follow the field order of WindowPlacement: height, width, top, left. Each falls
    // back on its own, so a stored size can be combined with a fallback position.
    return {integer(section, u"Height"_s, fallback.height), integer(section, u"Width"_s, fallback.width),
            integer(section, u"Top"_s, fallback.top), integer(section, u"Left"_s, fallback.left)};
}

// Looks at the size only, so Top and Left may still be absent; placement then takes them from its
// fallback.
bool SettingsStore::hasPlacement(const QString &section) const
{
    return contains(section, u"Width"_s) && contains(section, u"Height"_s);
}

// Expects units of 1/1440 inch, not pixels: a width of 800 pixels is passed as 12000. Every
// setText syncs the file, so one call costs four writes.
void SettingsStore::setPlacement(const QString &section, const WindowPlacement &p)
{
    setText(section, u"Height"_s, QString::number(p.height));
    setText(section, u"Width"_s, QString::number(p.width));
    setText(section, u"Top"_s, QString::number(p.top));
    setText(section, u"Left"_s, QString::number(p.left));
}

int SettingsStore::windowState(const QString &section) const { return integer(section, u"WindowState"_s, 0); }
void SettingsStore::setWindowState(const QString &section, int state)
{
    setText(section, u"WindowState"_s, QString::number(state));
}

int SettingsStore::columnWidth(const QString &section, const QString &key, int fallback) const
{
    return integer(section, key, fallback);
}

void SettingsStore::setColumnWidth(const QString &section, const QString &key, int width)
{
    setText(section, key, QString::number(width));
}

void SettingsStore::setColumnOrder(const QString &section, const QString &gridName, const QList<int> &displayPositions)
{
    if (displayPositions.size() < 2)
        return;
    // The zero-based index becomes a one-based column number in the key, while the position is
    // stored unchanged. For "sgrNac" and {2, 3, 1}, sgrNacCol1Order holds 2.
    for (int col = 0; col < displayPositions.size(); ++col)
        setText(section, gridName + u"Col"_s + QString::number(col + 1) + u"Order"_s,
                QString::number(displayPositions.at(col)));
}

// Sets just the two fields a window section stores; buttonHighlight and headerStyle keep the
// defaults of PopupLook.
PopupLook SettingsStore::windowPopupLook(const QString &section) const
{
    PopupLook look;
    look.officeXpStyle = flag(section, u"Popup_Meh_XP"_s, false);
    look.gradientHighlight = flag(section, u"Popup_Meh_GradientHighlight"_s, false);
    return look;
}

PopupLook SettingsStore::userInterfacePopupLook() const
{
    PopupLook look;
    // On by default here, while the same field is off by default in windowPopupLook.
    look.officeXpStyle = flag(kUserInterface, u"OfficeXpStyle"_s, true);
    look.gradientHighlight = flag(kUserInterface, u"GradientHighlight"_s, false);
    look.buttonHighlight = flag(kUserInterface, u"ButtonHighlight"_s, false);
    look.headerStyle = integer(kUserInterface, u"HeaderStyle"_s, 1);
    return look;
}

// ---- The product card's grids and the suppliers window ----

namespace {

QString cardColumnKey(SettingsStore::CardGrid grid, int column)
{
    // Indexed by the enum value, so the prefixes must stand in the order of CardGrid and a new
    // grid needs an entry here. MarkupRules is 1, so its column 2 has the key ncl2.
    static const QString prefixes[] = {u"col"_s, u"ncl"_s, u"pcl"_s};
    return prefixes[int(grid)] + QString::number(column);
}

} // namespace

int SettingsStore::cardColumnWidth(CardGrid grid, int column, int fallback) const
{
    return integer(kProductCard, cardColumnKey(grid, column), fallback);
}

void SettingsStore::setCardColumnWidth(CardGrid grid, int column, int width)
{
    setText(kProductCard, cardColumnKey(grid, column), QString::number(width));
}

void SettingsStore::setMarkupRulesColumnOrder(const QList<int> &displayPositions)
{
    setColumnOrder(kProductCard, u"sgrNac"_s, displayPositions);
}

int SettingsStore::supplierColumnWidth(int column, int fallback) const
{
    return integer(kSuppliers, u"col"_s + QString::number(column), fallback);
}

// An absent order gives 1 for whichever column is asked. In a fresh store the columns thus report
// the same position, and the caller cannot count on distinct ones.
int SettingsStore::supplierColumnOrder(int column) const
{
    return integer(kSuppliers, u"Col"_s + QString::number(column) + u"Order"_s, 1);
}

// ---- Price-list import ----

namespace {

// priceListKeys fills these fields by position, so their order must match its return line.
struct PriceListKeys
{
    QString code, name, price, unit, headerRows;
};

// Supplier 7 gets Код7, Цена7 and so on. The number at the end keeps suppliers apart and also
// separates these keys from Папка and Поставщик in the same section.
PriceListKeys priceListKeys(int supplierId)
{
    const QString id = QString::number(supplierId);
    return {u"Код"_s + id, u"Наименование"_s + id, u"Цена"_s + id, u"ЕдИзм"_s + id, u"Заголовок"_s + id};
}

} // namespace

std::optional<PriceListColumns> SettingsStore::priceListColumns(int supplierId) const
{
    const PriceListKeys k = priceListKeys(supplierId);
    // The price key marks whether a list was stored for the supplier. Its presence counts, even
    // with an empty value.
    if (!contains(kPriceList, k.price))
        return std::nullopt;
    PriceListColumns c;
    c.code = text(kPriceList, k.code, QString());
    c.name = text(kPriceList, k.name, QString());
    c.price = text(kPriceList, k.price, QString());
    c.unit = text(kPriceList, k.unit, QString());
    // A negative count, possible after a hand edit, is read as no header rows.
    c.headerRows = std::max(0, integer(kPriceList, k.headerRows, 0));
    return c;
}

// Writes all five keys, empty columns included. The price key therefore exists afterwards, and
// priceListColumns returns a value even when no column was given.
void SettingsStore::setPriceListColumns(int supplierId, const PriceListColumns &columns)
{
    const PriceListKeys k = priceListKeys(supplierId);
    setText(kPriceList, k.code, columns.code);
    setText(kPriceList, k.name, columns.name);
    setText(kPriceList, k.price, columns.price);
    setText(kPriceList, k.unit, columns.unit);
    setText(kPriceList, k.headerRows, QString::number(columns.headerRows));
}

QString SettingsStore::priceListFolder() const { return text(kPriceList, u"Папка"_s, QString()); }
void SettingsStore::setPriceListFolder(const QString &folder) { setText(kPriceList, u"Папка"_s, folder); }
// 0 stands for no supplier yet and also results from a stored text that is not a number.
int SettingsStore::priceListSupplier() const { return integer(kPriceList, u"Поставщик"_s, 0); }
void SettingsStore::setPriceListSupplier(int supplierId)
{
    setText(kPriceList, u"Поставщик"_s, QString::number(supplierId));
}

} // namespace shell
