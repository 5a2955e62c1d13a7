// The window «Импорт прайс-листа» driven by its controls: the preview of a list with the match of
// every line, the columns remembered per supplier, a product chosen in the grid, the writing after
// the user's Yes with the report, and a refused list that writes nothing.

#include "PriceListFixture.h"
#include "TypeText.h"

#include "catalogue/PriceListImportWindow.h"
#include "catalogue/PriceListPreviewModel.h"
#include "fixtures/StatusLine.h"
#include "shell/SettingsStore.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::string str(const QString &s)
{
    return s.toStdString();
}

// The tests act as a user would: open() shows the window, the helpers set its controls by object
// name, and the outcome is read from the grid, the messages that dialogs records and the database.
class PriceListWindowTest : public cattest::PriceListTest
{
protected:
    // The window was built on *store and *settings, so it is destroyed before the base class takes
    // its own set-up down.
    void TearDown() override
    {
        window.reset();
        cattest::PriceListTest::TearDown();
    }

    // Closes the window of an earlier call before building the next, so a second open() acts like
    // starting the window anew with the settings kept. The fixture owns the result; the pointer
    // lasts until the next open() or the end of the test.
    catalogue::PriceListImportWindow *open()
    {
        window.reset();
        window = std::make_unique<catalogue::PriceListImportWindow>(*store, *settings);
        window->resize(1100, 600);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window.get();
    }

    template<class T>
    T *child(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << str(name);
        return w;
    }

    // Picks by the data behind an entry (a supplier's ID, or a column number with A as 1 and 0 for
    // none), not by its shown text. A missing entry fails here instead of selecting index -1.
    void chooseBy(const QString &box, const QVariant &data)
    {
        auto *combo = child<QComboBox>(box);
        const int at = combo->findData(data);
        ASSERT_GE(at, 0) << str(box);
        combo->setCurrentIndex(at);
    }

    // The March list of the dairy with its columns, previewed.
    void previewMarch()
    {
        child<QLineEdit>(u"txtFile"_s)->setText(writeList(marchList(), cattest::ListFormat::Workbook));
        // The supplier comes before the columns: choosing one loads the columns kept for it, which
        // would overwrite boxes set earlier.
        chooseBy(u"cboSupplier"_s, dairy);
        child<QDateEdit>(u"dtpDate"_s)->setDate(QDate(2024, 3, 5));
        child<QSpinBox>(u"spnHeaderRows"_s)->setValue(3);
        chooseBy(u"cboCodeColumn"_s, 1);
        chooseBy(u"cboNameColumn"_s, 2);
        chooseBy(u"cboUnitColumn"_s, 3);
        chooseBy(u"cboPriceColumn"_s, 4);
        QTest::mouseClick(child<QPushButton>(u"cmdPreview"_s), Qt::LeftButton);
    }

    QTableView *grid() const { return child<QTableView>(u"grdLines"_s); }
    // The grid's row showing file line `line`; -1 when none does.
    int rowOfLine(int line) const
    {
        QAbstractItemModel *m = grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->index(r, catalogue::PriceListPreviewModel::Line).data().toInt() == line)
                return r;
        }
        return -1;
    }
    QString cell(int line, int column) const
    {
        return grid()->model()->index(rowOfLine(line), column).data().toString();
    }

    std::unique_ptr<catalogue::PriceListImportWindow> window;
};

using Col = catalogue::PriceListPreviewModel;

TEST_F(PriceListWindowTest, PreviewShowsEveryLineWithItsMatchAndTheColumnsAreRememberedPerSupplier)
{
    open();
    EXPECT_EQ(window->windowTitle(), u"Импорт прайс-листа"_s);
    EXPECT_FALSE(child<QPushButton>(u"cmdApply"_s)->isEnabled());
    previewMarch();
    // A refused list would show a message, so its text goes into the failure output.
    ASSERT_TRUE(dialogs.messages.isEmpty()) << str(dialogs.lastText());
    ASSERT_NE(window->currentImport(), nullptr);
    EXPECT_EQ(window->windowTitle(), u"Импорт прайс-листа — "_s + QFileInfo(child<QLineEdit>(u"txtFile"_s)->text()).fileName());

    EXPECT_EQ(grid()->model()->rowCount(), 8);
    EXPECT_EQ(cell(5, Col::Product), u"Молоко 3,2 % (код 101)"_s);
    EXPECT_EQ(cell(5, Col::Change), u"без изменений"_s);
    EXPECT_EQ(cell(6, Col::Price), u"1234,50"_s);
    EXPECT_EQ(cell(6, Col::Before), u"650,00"_s);
    EXPECT_EQ(cell(6, Col::Change), u"+89,9 %"_s);
    EXPECT_TRUE(cell(6, Col::Note).contains(u"больше чем на 30 %"_s));
    // The market has delivered this product before, but prices are compared within one supplier,
    // so it is new for the dairy.
    EXPECT_EQ(cell(8, Col::Change), u"новая"_s);
    // The earlier price is shown in the unit it was delivered in. 0,30 a gram equals 300 a
    // kilogram, so the price counts as unchanged.
    EXPECT_EQ(cell(9, Col::Before), u"0,30 за г"_s);
    EXPECT_EQ(cell(10, Col::Product), u"— выберите —"_s);
    EXPECT_TRUE(cell(10, Col::Note).contains(u"коды 106, 107"_s));
    EXPECT_EQ(cell(11, Col::Product), u"— не найден —"_s);
    EXPECT_TRUE(cell(12, Col::Note).contains(u"«уп.»"_s));
    const QVariant flagged = grid()->model()->index(rowOfLine(6), Col::Name).data(Qt::BackgroundRole);
    const QVariant plain = grid()->model()->index(rowOfLine(5), Col::Name).data(Qt::BackgroundRole);
    const QVariant skipped = grid()->model()->index(rowOfLine(11), Col::Name).data(Qt::BackgroundRole);
    EXPECT_FALSE(plain.isValid());
    EXPECT_TRUE(flagged.isValid() && skipped.isValid());
    EXPECT_NE(flagged.value<QBrush>().color(), skipped.value<QBrush>().color());
    const QString summary = child<QLabel>(u"lblSummary"_s)->text();
    EXPECT_TRUE(summary.contains(u"будет записано: 5"_s)) << str(summary);
    EXPECT_TRUE(child<QPushButton>(u"cmdApply"_s)->isEnabled());
    // The column boxes show the captions of the last header row.
    EXPECT_EQ(child<QComboBox>(u"cboPriceColumn"_s)->currentText(), u"D: Цена, руб."_s);

    // Only the lines that need a look.
    auto *problemsOnly = child<QCheckBox>(u"chkProblemsOnly"_s);
    // A check box reacts to clicks on its box and label, not on the whole widget, so the click
    // goes near the left edge and not to the centre.
    QTest::mouseClick(problemsOnly, Qt::LeftButton, {}, QPoint(8, problemsOnly->height() / 2));
    QStringList lines;
    for (int r = 0; r < grid()->model()->rowCount(); ++r)
        lines << grid()->model()->index(r, Col::Line).data().toString();
    EXPECT_EQ(lines, (QStringList{u"6"_s, u"10"_s, u"11"_s, u"12"_s}));

    // A change of columns makes the preview stale: nothing can be written from it.
    chooseBy(u"cboUnitColumn"_s, 0);
    EXPECT_EQ(window->currentImport(), nullptr);
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(u"cmdApply"_s)->isEnabled());

    // Remembered for the dairy: another supplier starts with the plain columns, the dairy with
    // its own, and so does the window opened again.
    const std::optional<shell::PriceListColumns> kept = settings->priceListColumns(dairy);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->price, u"D"_s);
    // The unit box has just been set to none, yet C is kept: the columns are stored with the
    // preview, not with each change of a box.
    EXPECT_EQ(kept->unit, u"C"_s);
    EXPECT_EQ(kept->headerRows, 3);
    chooseBy(u"cboSupplier"_s, market);
    EXPECT_EQ(child<QComboBox>(u"cboNameColumn"_s)->currentData().toInt(), 1);
    EXPECT_EQ(child<QComboBox>(u"cboPriceColumn"_s)->currentData().toInt(), 2);
    EXPECT_EQ(child<QSpinBox>(u"spnHeaderRows"_s)->value(), 0);
    chooseBy(u"cboSupplier"_s, dairy);
    EXPECT_EQ(child<QComboBox>(u"cboPriceColumn"_s)->currentData().toInt(), 4);
    open();
    EXPECT_EQ(child<QComboBox>(u"cboSupplier"_s)->currentData().toInt(), dairy);
    EXPECT_EQ(child<QComboBox>(u"cboCodeColumn"_s)->currentData().toInt(), 1);
    EXPECT_EQ(child<QComboBox>(u"cboUnitColumn"_s)->currentData().toInt(), 3);
    EXPECT_EQ(child<QSpinBox>(u"spnHeaderRows"_s)->value(), 3);
}

TEST_F(PriceListWindowTest, AProductChosenInTheGridIsWrittenWithTheOthersAfterYes)
{
    open();
    previewMarch();
    ASSERT_NE(window->currentImport(), nullptr);

    // «Сыр» of line 10: the user picks the Dutch one in the product cell.
    const QModelIndex product = grid()->model()->index(rowOfLine(10), Col::Product);
    grid()->setCurrentIndex(product);
    grid()->edit(product);
    // The editor exists once edit() has opened it, and it is found as a child of the grid.
    auto *editor = grid()->findChild<QComboBox *>(u"cboProduct"_s);
    ASSERT_NE(editor, nullptr);
    // Cleared first so that the typed text stands alone; Return then commits it to the model.
    editor->lineEdit()->clear();
    cattest::typeText(editor->lineEdit(), u"Сыр голландский (код 107)"_s);
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(cell(10, Col::Product), u"Сыр голландский (код 107)"_s);
    EXPECT_EQ(cell(10, Col::Unit), u"кг"_s);
    EXPECT_EQ(cell(10, Col::Note), u"продукт выбран вручную"_s);
    EXPECT_TRUE(child<QLabel>(u"lblSummary"_s)->text().contains(u"будет записано: 6"_s));

    // "No" writes nothing.
    const int before = lastRowId();
    dialogs.answers = {platform::Answer::No};
    QTest::mouseClick(child<QPushButton>(u"cmdApply"_s), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
    EXPECT_TRUE(dialogs.messages[0].text.contains(u"Записать цены 6 строк прайс-листа: поставщик «Молокозавод», "
                                                  u"дата поставки 05.03.2024?"_s))
        << str(dialogs.messages[0].text);
    EXPECT_EQ(lastRowId(), before);

    // Drops the recorded messages. With no answer queued the next question counts as a Yes, as the
    // writing below shows.
    dialogs.clear();
    testenv::StatusLine status; // the main window's
    // The window sends its status text to the window it belongs to, so it gets a parent that keeps
    // the last text.
    window->setParent(&status, Qt::Window);
    QTest::mouseClick(child<QPushButton>(u"cmdApply"_s), Qt::LeftButton);
    EXPECT_EQ(status.last, u"Цены прайс-листа записаны: 6 строк; поставщик: Молокозавод; дата поставки: 05.03.2024"_s);
    // Detached before status goes out of scope: a parent widget deletes its children, and the
    // fixture's unique_ptr would then delete the window a second time.
    window->setParent(nullptr);
    // The question first, then the report.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].icon, platform::Icon::Information);
    EXPECT_TRUE(dialogs.messages[1].text.contains(u"Записано строк поставки: 6"_s)) << str(dialogs.messages[1].text);
    const QStringList written = rowsAfter(before);
    EXPECT_EQ(written.size(), 6);
    EXPECT_TRUE(written.contains(u"107|1|500.0|1|05.03.2024|0.0|0.0"_s)) << str(written.join(u'\n'));
    // Written once: the button is off and no product can be chosen any more.
    EXPECT_FALSE(child<QPushButton>(u"cmdApply"_s)->isEnabled());
    EXPECT_FALSE(grid()->model()->flags(product) & Qt::ItemIsEditable);
    EXPECT_TRUE(child<QLabel>(u"lblSummary"_s)->text().contains(u"записано: 6"_s));
}

TEST_F(PriceListWindowTest, ARefusedListIsNamedLineByLineAndWritesNothing)
{
    QList<cattest::ListRow> rows = marchList();
    rows[6].price = u"двести"_s;
    open();
    // Written in Windows-1251, so the word quoted in the message has also been through the
    // decoding.
    child<QLineEdit>(u"txtFile"_s)->setText(writeList(rows, cattest::ListFormat::CsvCommaWindows1251));
    chooseBy(u"cboSupplier"_s, dairy);
    child<QSpinBox>(u"spnHeaderRows"_s)->setValue(3);
    chooseBy(u"cboNameColumn"_s, 2);
    chooseBy(u"cboPriceColumn"_s, 4);
    const int before = lastRowId();
    QTest::mouseClick(child<QPushButton>(u"cmdPreview"_s), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.contains(u"строка 7: цена «двести» — не число"_s)) << str(dialogs.lastText());
    // One bad price empties the whole preview; the lines with good prices cannot be written
    // without it.
    EXPECT_EQ(window->currentImport(), nullptr);
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(u"cmdApply"_s)->isEnabled());
    EXPECT_EQ(lastRowId(), before);

    dialogs.clear();
    // With no file named, nothing is read and the message asks for one.
    child<QLineEdit>(u"txtFile"_s)->clear();
    QTest::mouseClick(child<QPushButton>(u"cmdPreview"_s), Qt::LeftButton);
    EXPECT_EQ(dialogs.lastText(), u"Выберите файл прайс-листа."_s);
}

} // namespace
