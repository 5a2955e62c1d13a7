/*
 * Takes a supplier's price list from a chosen file to prices written in the store, in two steps
 * the user starts. preview() reads the file into a cached table, picks lines out of it by the
 * chosen columns and prepares an import from them; apply() writes that import after a question.
 * The window owns the import, and the grid's model only refers to it. A change of file, supplier,
 * date or columns drops the import through markStale(), so a new preview is needed before writing.
 * m_filling marks changes the code itself makes to the controls, which must not count as the
 * user's.
 */
#include "catalogue/PriceListImportWindow.h"

#include "catalogue/PriceListPreviewModel.h"
#include "catalogue/ProductChoiceDelegate.h"
#include "catalogue/WindowSupport.h"
#include "data/DataStore.h"
#include "data/ServerRoles.h"
#include "platform/Dialogs.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/CloseOnEscape.h"
#include "shell/widgets/StatusMessage.h"
#include "shell/widgets/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString title()
{
    return u"Импорт прайс-листа"_s;
}

// The columns a box offers when no file is read yet.
constexpr int kPlainColumns = 26;
// A caption shown beside a column's letter is cut to this many characters.
constexpr int kCaptionLength = 28;

// The item's data is the column counted from 1, with 0 for the dash. A box that has no items yet
// gives an invalid variant, which also reads as 0, so fillColumnBoxes() can ask for the choice
// before its first fill.
int boxColumn(const QComboBox *box)
{
    return box->currentData().toInt();
}

// A column the box does not offer falls back to the first item, the dash, which means no column.
void selectColumn(QComboBox *box, int column)
{
    const int at = box->findData(column);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

// The size hint follows the fixed minimum length and not the longest item, so long captions put in
// later do not widen the window.
QComboBox *columnBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

} // namespace

PriceListImportWindow::PriceListImportWindow(data::DataStore &store, shell::SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_store(store), m_settings(settings), m_placement(settings, title(), {10200, 18600, 0, 0})
{
    setObjectName(u"frmPriceImport"_s);
    setWindowTitle(title());
    // Closing deletes the window, so a pointer to it must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);

    // File, supplier, date.
    auto *fileLabel = new QLabel(u"&Файл:"_s, this);
    fileLabel->setObjectName(u"lblFile"_s);
    m_file = new QLineEdit(this);
    m_file->setObjectName(u"txtFile"_s);
    m_file->setPlaceholderText(u"книга .xlsx или текст .csv"_s);
    m_file->setClearButtonEnabled(true);
    fileLabel->setBuddy(m_file);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(u"cmdBrowse"_s);
    m_browse->setText(u"..."_s);
    m_browse->setToolTip(u"Выбрать файл прайс-листа"_s);
    auto *supplierLabel = new QLabel(u"&Поставщик:"_s, this);
    supplierLabel->setObjectName(u"lblSupplier"_s);
    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(u"cboSupplier"_s);
    m_supplier->setMinimumContentsLength(24);
    m_supplier->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    supplierLabel->setBuddy(m_supplier);
    auto *dateLabel = new QLabel(u"&Дата поставки:"_s, this);
    dateLabel->setObjectName(u"lblDate"_s);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(u"dtpDate"_s);
    m_date->setDisplayFormat(u"dd.MM.yyyy"_s);
    m_date->setCalendarPopup(true);
    dateLabel->setBuddy(m_date);

    // Columns.
    auto *columns = new QGroupBox(u"Столбцы прайс-листа"_s, this);
    columns->setObjectName(u"fraColumns"_s);
    m_codeColumn = columnBox(columns, u"cboCodeColumn"_s);
    m_nameColumn = columnBox(columns, u"cboNameColumn"_s);
    m_priceColumn = columnBox(columns, u"cboPriceColumn"_s);
    m_unitColumn = columnBox(columns, u"cboUnitColumn"_s);
    m_headerRows = new QSpinBox(columns);
    m_headerRows->setObjectName(u"spnHeaderRows"_s);
    m_headerRows->setRange(0, 1000);
    m_headerRows->setToolTip(u"Сколько строк сверху пропустить: заголовок, подписи столбцов"_s);
    auto *columnsLayout = new QGridLayout(columns);
    const struct
    {
        const char16_t *caption;
        const char16_t *name;
        QWidget *box;
    } boxes[] = {{u"&Код:", u"lblCodeColumn", m_codeColumn},
                 {u"&Наименование:", u"lblNameColumn", m_nameColumn},
                 {u"&Цена:", u"lblPriceColumn", m_priceColumn},
                 {u"&Ед. изм.:", u"lblUnitColumn", m_unitColumn},
                 {u"&Строк заголовка:", u"lblHeaderRows", m_headerRows}};
    // Counts the layout's columns. After the five boxes it is 5, which puts the preview button in
    // column 5 and leaves the stretch to the empty column 6.
    int at = 0;
    for (const auto &b : boxes) {
        auto *label = new QLabel(QString::fromUtf16(b.caption), columns);
        label->setObjectName(QString::fromUtf16(b.name));
        label->setBuddy(b.box);
        columnsLayout->addWidget(label, 0, at);
        columnsLayout->addWidget(b.box, 1, at);
        ++at;
    }
    m_preview = new QPushButton(u"П&росмотр"_s, columns);
    m_preview->setObjectName(u"cmdPreview"_s);
    m_preview->setToolTip(u"Прочитать прайс-лист и показать, что будет записано"_s);
    columnsLayout->addWidget(m_preview, 1, at);
    columnsLayout->setColumnStretch(at + 1, 1);

    // The preview.
    m_model = new PriceListPreviewModel(this);
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setObjectName(u"prxLines"_s);
    m_filter->setSourceModel(m_model);
    // The proxy tests one column, by default the first, so the model has to answer this role for
    // column 0.
    m_filter->setFilterRole(PriceListPreviewModel::NeedsAttentionRole);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"grdLines"_s);
    m_grid->setModel(m_filter);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_grid->setAlternatingRowColors(false);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // Widths for the texts a price list usually has, never narrower than the caption.
    const int widths[] = {52, 56, 226, 40, 76, 246, 60, 84, 104, 200};
    for (int c = 0; c < PriceListPreviewModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, std::max(widths[c], m_grid->horizontalHeader()->sectionSizeHint(c) + 2));
    // Connected only after the starting widths are set, so those do not count as the user's. Once
    // m_userColumnWidths is set, fitNameColumns() leaves the widths alone for the life of the
    // window.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical) {
        // The last column follows the grid's width by itself.
        if (!m_fittingColumns && logical != PriceListPreviewModel::Note)
            m_userColumnWidths = true;
    });
    m_delegate = new ProductChoiceDelegate(this);
    m_grid->setItemDelegateForColumn(PriceListPreviewModel::Product, m_delegate);
    m_problemsOnly = new QCheckBox(u"Только строки, требующие внимания (без продукта, без единицы, резкое изменение цены)"_s,
                                   this);
    m_problemsOnly->setObjectName(u"chkProblemsOnly"_s);
    m_summary = new QLabel(this);
    m_summary->setObjectName(u"lblSummary"_s);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_report = new QPushButton(u"&Отчёт..."_s, this);
    m_report->setObjectName(u"cmdReport"_s);
    m_apply = new QPushButton(u"&Записать цены"_s, this);
    m_apply->setObjectName(u"cmdApply"_s);
    m_close = new QPushButton(u"З&акрыть"_s, this);
    m_close->setObjectName(u"cmdClose"_s);

    auto *top = new QGridLayout;
    top->addWidget(fileLabel, 0, 0);
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    top->addLayout(fileRow, 0, 1, 1, 3);
    top->addWidget(supplierLabel, 1, 0);
    top->addWidget(m_supplier, 1, 1);
    top->addWidget(dateLabel, 1, 2, Qt::AlignRight);
    top->addWidget(m_date, 1, 3);
    top->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(m_report);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->addLayout(top);
    layout->addWidget(columns);
    layout->addWidget(m_problemsOnly);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_browse, &QToolButton::clicked, this, &PriceListImportWindow::browse);
    // Typing another path drops the cached table as well as the import, or the boxes would go on
    // showing the captions of the previous file. The path is compared in the form table() stores
    // it, with forward slashes, so on Windows C:\a.xlsx still matches C:/a.xlsx.
    connect(m_file, &QLineEdit::textChanged, this, [this] {
        markStale();
        if (m_table && QDir::fromNativeSeparators(m_file->text().trimmed()) != m_tablePath) {
            m_table.reset();
            fillColumnBoxes();
        }
    });
    connect(m_file, &QLineEdit::returnPressed, this, &PriceListImportWindow::preview);
    connect(m_supplier, &QComboBox::currentIndexChanged, this, &PriceListImportWindow::supplierChanged);
    connect(m_date, &QDateEdit::dateChanged, this, &PriceListImportWindow::markStale);
    for (QComboBox *box : {m_codeColumn, m_nameColumn, m_priceColumn, m_unitColumn})
        connect(box, &QComboBox::currentIndexChanged, this, &PriceListImportWindow::markStale);
    connect(m_headerRows, &QSpinBox::valueChanged, this, [this] {
        markStale();
        fillColumnBoxes(); // the captions are those of the last header row
    });
    connect(m_preview, &QPushButton::clicked, this, &PriceListImportWindow::preview);
    // The proxy compares the role's value as text, and a true boolean reads as "true". The empty
    // pattern lets every line through again.
    connect(m_problemsOnly, &QCheckBox::toggled, this, [this](bool on) {
        m_filter->setFilterFixedString(on ? u"true"_s : QString());
    });
    connect(m_model, &PriceListPreviewModel::productChosen, this, &PriceListImportWindow::updateSummary);
    // The signal brings no text here; the reason for the refusal is taken from the model's last
    // error.
    connect(m_delegate, &ProductChoiceDelegate::choiceRefused, this, [this] {
        platform::showMessage(programTitle(), m_model->lastError(), platform::Icon::Warning);
    });
    connect(m_report, &QPushButton::clicked, this, &PriceListImportWindow::showReport);
    connect(m_apply, &QPushButton::clicked, this, &PriceListImportWindow::apply);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // Esc closes the window; a product being chosen in the grid takes Esc itself.
    widgets::closeOnEscape(this);

    // Without the right to edit prices the list can be previewed, not written; rights that
    // cannot be read leave the refusal to the server.
    if (const auto rights = data::accessRights(m_store))
        m_mayWrite = rights->editCatalogue;
    if (!m_mayWrite)
        m_apply->setToolTip(u"У вашей роли на сервере нет права изменять цены"_s);

    fillColumnBoxes();
    loadSuppliers();
    // Needed although loadSuppliers() ends in markStale(): without an import that returns early,
    // and the summary and buttons would keep their initial state.
    updateSummary();
}

// Members such as m_import are destroyed before the QWidget base deletes its children, so the
// model lives on for a while after the import is gone and has to be detached here.
PriceListImportWindow::~PriceListImportWindow()
{
    // The model refers to the import the window owns.
    m_model->setImport(nullptr);
}

// Clearing and filling the box changes its current index several times. m_filling silences those
// signals, and supplierChanged() is then called once for the final choice. If the suppliers cannot
// be read the box stays empty, supplierId() gives 0 and preview() refuses.
void PriceListImportWindow::loadSuppliers()
{
    m_filling = true;
    m_supplier->clear();
    const auto suppliers = m_store.suppliers().all();
    if (succeeded(suppliers)) {
        for (const data::Supplier &s : *suppliers)
            m_supplier->addItem(s.name.trimmed().isEmpty() ? u"(без названия)"_s : s.name, s.id);
    }
    // A remembered supplier that is no longer in the list gives way to the first one; with an
    // empty list nothing is selected.
    const int last = m_supplier->findData(m_settings.priceListSupplier());
    m_supplier->setCurrentIndex(last >= 0 ? last : (m_supplier->count() > 0 ? 0 : -1));
    m_filling = false;
    supplierChanged();
}

// Gives 0 when no supplier is selected, a value preview() turns down.
int PriceListImportWindow::supplierId() const
{
    return m_supplier->currentIndex() >= 0 ? m_supplier->currentData().toInt() : 0;
}

QString PriceListImportWindow::supplierName() const
{
    return m_supplier->currentText();
}

// Puts the columns remembered for this supplier into the controls, or the default ones when there
// are none. showMapping() works under m_filling, so its changes do not drop the import;
// markStale() has to be called here for that.
void PriceListImportWindow::supplierChanged()
{
    if (m_filling)
        return;
    const std::optional<shell::PriceListColumns> remembered = m_settings.priceListColumns(supplierId());
    showMapping(remembered ? mappingFromColumns(*remembered) : defaultMapping());
    markStale();
}

// Columns count from 1 and 0 means none. The values are listed in the order of the structure's
// fields: code, name, price, unit, header rows.
PriceListMapping PriceListImportWindow::mapping() const
{
    return {boxColumn(m_codeColumn), boxColumn(m_nameColumn), boxColumn(m_priceColumn), boxColumn(m_unitColumn),
            m_headerRows->value()};
}

// The header rows go in first, because the captions in the boxes depend on them. The boxes are
// refilled here explicitly, since the spin box sends no signal when its value stays the same. The
// columns are selected last, once the items exist.
void PriceListImportWindow::showMapping(const PriceListMapping &mapping)
{
    m_filling = true;
    m_headerRows->setValue(mapping.headerRows);
    m_filling = false;
    fillColumnBoxes();
    m_filling = true;
    selectColumn(m_codeColumn, mapping.codeColumn);
    selectColumn(m_nameColumn, mapping.nameColumn);
    selectColumn(m_priceColumn, mapping.priceColumn);
    selectColumn(m_unitColumn, mapping.unitColumn);
    m_filling = false;
}

void PriceListImportWindow::fillColumnBoxes()
{
    // The captions: the last header row, or the first row when there is none.
    const SourceRow *captions = nullptr;
    int columnCount = kPlainColumns;
    if (m_table) {
        columnCount = std::max(1, m_table->columns);
        for (const SourceRow &row : m_table->rows) {
            if (row.line > m_headerRows->value()) {
                if (!captions)
                    captions = &row;
                break;
            }
            captions = &row;
        }
    }
    // The former value is put back at the end instead of false, because this also runs inside
    // showMapping() through the spin box's signal, and the outer filling must stay marked until it
    // is done.
    const bool filling = m_filling;
    m_filling = true;
    for (QComboBox *box : {m_codeColumn, m_nameColumn, m_priceColumn, m_unitColumn}) {
        const int chosen = boxColumn(box);
        box->clear();
        box->addItem(u"—"_s, 0);
        // A chosen column beyond the file's width is still offered, so refilling does not silently
        // change the choice. With 4 columns in the file and column 6 chosen, the box offers A to
        // F, and the preview can then report that the file has no column F.
        for (int c = 1; c <= std::max(columnCount, chosen); ++c) {
            QString text = columnLetter(c);
            // A row may hold fewer cells than the table has columns; the columns past its end show
            // the letter alone. A caption of 40 characters is cut to its first 27 and an ellipsis,
            // 28 in all.
            if (captions && c <= captions->cells.size()) {
                const QString caption = captions->cells[c - 1].text.simplified();
                if (!caption.isEmpty())
                    text += u": "_s + (caption.size() > kCaptionLength ? caption.left(kCaptionLength - 1) + u'…' : caption);
            }
            box->addItem(text, c);
        }
        selectColumn(box, chosen);
    }
    m_filling = filling;
}

// The dialog opens in the folder of the file already entered, otherwise in the remembered one.
// Cancelling changes nothing.
void PriceListImportWindow::browse()
{
    QString folder = m_settings.priceListFolder();
    if (!m_file->text().trimmed().isEmpty())
        folder = QFileInfo(m_file->text().trimmed()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, u"Прайс-лист поставщика"_s, folder,
                                                      u"Прайс-листы (*.xlsx *.csv *.txt);;Все файлы (*)"_s);
    if (path.isEmpty())
        return;
    m_settings.setPriceListFolder(QFileInfo(path).absolutePath());
    // A changed text runs the textChanged handler at once, which drops the old import and table
    // before the new file is read below.
    m_file->setText(QDir::toNativeSeparators(path));
    // Reads the file at once so the boxes show its captions before the preview. A file that cannot
    // be read gives no message here; nothing is cached then, so preview() reads it again and
    // reports the error.
    if (auto t = table(); t)
        fillColumnBoxes();
}

// The cached table serves as long as the path, the time of the last change and the size are all
// the same, so a list saved again from another program is read anew. A failed read leaves the
// cache empty and the next call tries again. The caller gets a copy of the table.
shell::Result<SourceTable> PriceListImportWindow::table()
{
    const QString path = QDir::fromNativeSeparators(m_file->text().trimmed());
    const QFileInfo info(path);
    if (m_table && m_tablePath == path && info.lastModified() == m_tableModified && info.size() == m_tableSize)
        return *m_table;
    m_table.reset();
    auto read = readPriceListFile(path);
    if (read) {
        m_table = *read;
        m_tablePath = path;
        m_tableModified = info.lastModified();
        m_tableSize = info.size();
    }
    return read;
}

// Called on changes to the controls; does nothing while the code fills them or when there is no
// import. The model is detached first because it refers to the import. The cached table stays, so
// a new preview after a change of columns need not read the file again.
void PriceListImportWindow::markStale()
{
    if (m_filling || !m_import)
        return;
    m_model->setImport(nullptr);
    m_import.reset();
    updateSummary();
}

// The former import is given up at the start, so a refusal at any later step leaves the window
// without one and with writing disabled. The checks go from cheap to costly: file name and
// supplier, then reading the file, picking the lines, and preparing the import with the store.
bool PriceListImportWindow::preview()
{
    m_import.reset();
    m_model->setImport(nullptr);
    // The summary and buttons are brought up to date before the message, so the window behind it
    // already shows that there is no import.
    auto refuse = [this](const QString &text) {
        updateSummary();
        platform::showMessage(programTitle(), text, platform::Icon::Warning);
        return false;
    };
    if (m_file->text().trimmed().isEmpty())
        return refuse(u"Выберите файл прайс-листа."_s);
    const int supplier = supplierId();
    if (supplier <= 0)
        return refuse(u"Выберите поставщика. Поставщики добавляются в окне «Поставщики»."_s);

    widgets::WaitCursor wait;
    auto source = table();
    if (!source)
        return refuse(source.error().text);
    // A path typed by hand may be read here for the first time, so the captions appear only now.
    // The columns chosen so far are kept.
    fillColumnBoxes();
    // Taken once, so that the lines, the remembered columns and the heading of the report all rest
    // on the same mapping.
    const PriceListMapping columns = mapping();
    auto lines = readPriceListLines(*source, columns);
    if (!lines)
        return refuse(lines.error().text);
    auto import = PriceListImport::prepare(m_store, *lines, supplier, m_date->date());
    if (!import)
        return refuse(import.error().text);

    // Remembered only after the import has been prepared, so columns that led to a refusal do not
    // replace the ones that worked for this supplier.
    m_settings.setPriceListColumns(supplier, columnsFromMapping(columns));
    m_settings.setPriceListSupplier(supplier);
    m_import.emplace(std::move(import.value()));
    // A copy of what this preview was made from. The reports use it and do not ask the controls
    // again.
    m_heading = {m_file->text().trimmed(), source->format, supplierName(), m_date->date(), columns};
    setWindowTitle(title() + u" — "_s + QFileInfo(m_heading.file).fileName());
    // The products come from this import, so the delegate is given them anew with each preview.
    m_delegate->setProducts(m_import->products().products());
    // The model receives the address of the value inside m_import, which makes every reset or
    // replacement of m_import a matter for the model too.
    m_model->setImport(&*m_import);
    updateSummary();
    // The code and unit of a list that has none would stay empty: those columns are not shown.
    m_fittingColumns = true;
    m_grid->setColumnHidden(PriceListPreviewModel::Code, columns.codeColumn == 0);
    m_grid->setColumnHidden(PriceListPreviewModel::FileUnit, columns.unitColumn == 0);
    m_fittingColumns = false;
    fitNameColumns();
    return true;
}

// Only widens: the wanted widths are never below the present ones, so a later preview starts from
// what an earlier one reached. When nothing is lacking or no room is free, all widths stay, the
// note column's included.
void PriceListImportWindow::fitNameColumns()
{
    if (m_userColumnWidths)
        return;
    using Col = PriceListPreviewModel::Column;
    QHeaderView *header = m_grid->horizontalHeader();
    const QAbstractItemView *view = m_grid; // sizeHintForColumn is public in the base class
    int others = 0;
    for (int c = 0; c < PriceListPreviewModel::ColumnCount; ++c) {
        if (c != Col::Name && c != Col::Product && c != Col::Note && !header->isSectionHidden(c))
            others += header->sectionSize(c);
    }
    // The rows just shown may not have laid out the scroll bars yet.
    int width = m_grid->maximumViewportSize().width();
    // When the rows together are taller than the room for them, a vertical scroll bar will take
    // its width from the columns, so it is deducted beforehand.
    if (m_grid->verticalHeader()->length() > m_grid->maximumViewportSize().height() - header->height())
        width -= m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    // The notes keep what they show (their caption at least); the last column, it takes the rest.
    const int note = std::max(header->sectionSizeHint(Col::Note) + 2, view->sizeHintForColumn(Col::Note));
    const int name = header->sectionSize(Col::Name);
    const int product = header->sectionSize(Col::Product);
    const int wantedName = std::max(name, view->sizeHintForColumn(Col::Name));
    const int wantedProduct = std::max(product, view->sizeHintForColumn(Col::Product));
    // With name 226 wide and wanting 326, and product 246 wide and wanting 446, 300 is lacking. If
    // 150 is free the share is 0.5, and they become 276 and 346. The share stops at 1, so neither
    // grows past its longest text.
    const int lacking = wantedName - name + wantedProduct - product;
    const int free = width - others - note - name - product;
    if (lacking <= 0 || free <= 0)
        return;
    // Short of room, both grow by the same share of what they lack.
    const double share = std::min(1.0, double(free) / lacking);
    // Resizing from code sends the same signal as dragging; without the flag the first fitting
    // would count as the user's and be the last.
    m_fittingColumns = true;
    header->resizeSection(Col::Note, note);
    header->resizeSection(Col::Name, name + int((wantedName - name) * share));
    header->resizeSection(Col::Product, product + int((wantedProduct - product) * share));
    m_fittingColumns = false;
}

// Works on the import already shown and reads nothing again. An import that has been applied is
// turned away, so the same preview cannot be written twice. After a No or a failed write the
// import stays and the user can try again.
bool PriceListImportWindow::apply()
{
    if (!m_import || m_import->isApplied())
        return false;
    // Taken before the question, as products chosen in the grid since the preview may have changed
    // the counts.
    const ImportReport planned = m_import->report();
    if (planned.toWrite == 0) {
        platform::showMessage(programTitle(),
                              u"Записывать нечего: ни у одной строки нет продукта с единицей измерения."_s,
                              platform::Icon::Warning);
        return false;
    }
    QString question = u"Записать цены %1 строк прайс-листа: поставщик «%2», дата поставки %3?"_s.arg(
        QString::number(planned.toWrite), supplierName(), m_date->date().toString(u"dd.MM.yyyy"_s));
    // With 120 lines and 113 to write, the question says that 7 will be left out; with none left
    // out the sentence is omitted.
    if (const int left = planned.lines - planned.toWrite; left > 0)
        question += u"\n\nСтрок без продукта или единицы измерения: %1, они не будут записаны."_s.arg(left);
    if (!planned.flagged.isEmpty())
        question += u"\nЦена изменилась больше чем на %1 %: %2."_s.arg(shell::formatNumber(kFlaggedChangePercent))
                        .arg(planned.flagged.size());
    if (!platform::askYesNo(programTitle(), question))
        return false;

    // Run inside a lambda so that the wait cursor is gone before a message box opens below.
    shell::Result<ImportReport> report = [this] {
        widgets::WaitCursor wait;
        return m_import->apply();
    }();
    if (!report) {
        platform::showMessage(programTitle(), report.error().text + u"\nНичего не записано."_s, platform::Icon::Error);
        return false;
    }
    // The lines now stand for what was written, so products can no longer be chosen for them.
    // updateSummary() then disables writing and shows the written count.
    m_model->setReadOnly(true);
    updateSummary();
    widgets::showStatusMessage(this, appliedStatusText(m_heading, *report));
    platform::showMessage(programTitle(), reportText(m_heading, *report, ReportStage::Applied, 15),
                          platform::Icon::Information);
    return true;
}

void PriceListImportWindow::showReport()
{
    if (!m_import)
        return;
    platform::showMessage(programTitle(),
                          reportText(m_heading, m_import->report(),
                                     m_import->isApplied() ? ReportStage::Applied : ReportStage::Preview, 15),
                          platform::Icon::Information);
}

// The one place that enables the report and write buttons, so it has to run after each change to
// the import or its lines. Writing needs the right to edit, an import not yet applied and at least
// one line to write.
void PriceListImportWindow::updateSummary()
{
    m_report->setEnabled(m_import.has_value());
    if (!m_import) {
        m_apply->setEnabled(false);
        m_summary->setText(u"Выберите файл, поставщика и столбцы и нажмите «Просмотр»."_s);
        return;
    }
    const ImportReport r = m_import->report();
    m_apply->setEnabled(m_mayWrite && !m_import->isApplied() && r.toWrite > 0);
    QString text = u"Строк с ценой: %1 · сопоставлено: %2 · не сопоставлено: %3"_s.arg(r.lines).arg(r.matched()).arg(
        r.unmatched);
    if (r.withoutUnit > 0)
        text += u" · без единицы: %1"_s.arg(r.withoutUnit);
    // Before writing this is the number of lines that will be written, afterwards the number that
    // were.
    text += m_import->isApplied() ? u" · записано: %1"_s.arg(r.written) : u" · будет записано: %1"_s.arg(r.toWrite);
    text += u" · без изменений: %1 · изменилось: %2, из них больше %3 %: %4"_s.arg(r.unchanged)
                .arg(r.changed)
                .arg(shell::formatNumber(kFlaggedChangePercent))
                .arg(r.flagged.size());
    m_summary->setText(text);
}

// The stored placement is restored on the first show only; showing the window again keeps the
// place the user gave it.
void PriceListImportWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        QWidget *frame = widgets::WindowPlacementKeeper::frameOf(this);
        m_placement.restore(frame);
        m_placement.save(frame);
    }
}

// Sizes set before the first show are not saved, since they would overwrite the stored placement
// before showEvent() could restore it.
void PriceListImportWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_placed)
        m_placement.save(widgets::WindowPlacementKeeper::frameOf(this));
}

} // namespace catalogue
