/*
 * Checks the settings window against the real settings store and a units table in a test database.
 * Values are stored before the window opens, then the boxes are worked with keys and mouse, and
 * the stored text is read back after each step. Most edits must reach the store at once, without a
 * save button. The recalculation flag and its unit are also read again when the window becomes
 * active, because they may change elsewhere in the meantime.
 */
#include "costing/ui/SettingsWindow.h"

#include "CardFixture.h"
#include "costing/ui/UpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using costing::SettingsWindow;
using namespace Qt::StringLiterals;

namespace {

// Types `text` as key presses (QTest's key clicks know only ASCII letters).
void typeText(QWidget *w, const QString &text)
{
    // Each character goes as the text of a key event with an unknown key code. sendEvent delivers
    // it straight to the widget, before the call returns, so the result can be checked on the next
    // line.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Adds a units table and one settings window to the store fixture. The window is opened by the
// test itself, so that settings can be prepared first.
class SettingsWindowTest : public costingtest::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The ids have gaps, so a list index cannot pass for a unit id: index 1 is id 5 and index
        // 2 is id 7.
        for (const auto &u : {std::pair{1, u"кг"}, {5, u"г"}, {7, u"л"}})
            addUnit(u.first, QString::fromUtf16(u.second), 1.0);
    }
    void TearDown() override
    {
        // The window was built from the store and the settings, so it is destroyed before the base
        // class tears down.
        window.reset();
        StoreFixture::TearDown();
    }

    void addUnit(int id, const QString &name, double factor)
    {
        // Goes straight into the table, so a window that is already open does not learn of the new
        // unit from this call.
        onMain(u"INSERT INTO dt105 (ID, Pref, Koef) VALUES (?, ?, ?)"_s, {id, name, factor});
    }
    // The stored text of a key of section Calc; "<none>" when it is not stored.
    QString calc(const QString &key, const QString &section = u"Calc"_s) const
    {
        return settings->text(section, key, u"<none>"_s);
    }
    void setCalc(const QString &key, const QString &value) { settings->setText(u"Calc"_s, key, value); }

    SettingsWindow &open()
    {
        window = std::make_unique<SettingsWindow>(*settings, store->units());
        window->show();
        window->activateWindow();
        // An EXPECT, because the fatal ASSERT macros can be used only in functions that return
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The window stands alone here and not in an MDI area, so the refresh that comes with
        // becoming the active child window is called directly.
        window->showRecalculationChoice();
        return *window;
    }
    template <typename T> T *child(const char *name) const
    {
        // Gives null for a name or type that does not match, and the tests use the result
        // unchecked.
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<SettingsWindow> window;
};

} // namespace

TEST_F(SettingsWindowTest, FirstOpeningShowsTheDefaultsAndStoresNothing)
{
    open();
    const struct { const char *box; const char16_t *text; } captions[] = {
        {"summ100bl", u"Общая стоимость сырьевого набора на 100 блюд"},
        {"sale1bl", u"Продажная цена одного блюда"},
        {"out", u"Выход в готовом виде"},
        {"ZavTit", u"Зав. производством"},
        {"EconTit", u"Экономист по ценам"},
        {"DirTit", u"УТВЕРЖДАЮ: Директор"},
    };
    for (const auto &c : captions)
        EXPECT_EQ(child<QPlainTextEdit>(c.box)->toPlainText(), QString::fromUtf16(c.text)) << c.box;
    EXPECT_EQ(child<QLineEdit>("GlobalNac")->text(), u"0,00");
    EXPECT_FALSE(child<QCheckBox>("chkBrutto")->isChecked());
    // A fresh store recalculates into «кг», the units table having one.
    EXPECT_TRUE(child<QCheckBox>("chkReCalc")->isChecked());
    // One entry for each of the three units added in SetUp.
    EXPECT_EQ(child<QComboBox>("cEDI")->count(), 3);
    EXPECT_EQ(child<QComboBox>("cEDI")->currentText(), u"кг");
    EXPECT_TRUE(child<QComboBox>("cEDI")->isEnabled());
    for (const char *box : {"txtOrgName", "txtOrgOKPO", "txtDirName", "txtZavName", "txtEconName"})
        EXPECT_TRUE(child<QLineEdit>(box)->text().isEmpty()) << box;
    EXPECT_FALSE(child<QCheckBox>("chkOneBook")->isChecked());
    EXPECT_EQ(window->windowTitle(), u"Настройки");

    // Reads the settings file through a separate QSettings object. Both sections must be without
    // keys, since showing the defaults is not a reason to write them.
    QSettings s(settings->fileName(), QSettings::IniFormat);
    for (const char *section : {"Calc", "Documents"}) {
        s.beginGroup(QString::fromLatin1(section));
        EXPECT_TRUE(s.childKeys().isEmpty()) << section << ": " << s.childKeys().join(u',').toStdString();
        s.endGroup();
    }
}

TEST_F(SettingsWindowTest, RequisitesAndTheOneBookChoiceAreStoredAtOnce)
{
    // Stored before opening, so the boxes start filled and the edits below have something to
    // replace.
    setCalc(u"DirName"_s, u"И. И. Иванов"_s);
    settings->setOneBook(true);
    open();
    EXPECT_EQ(child<QLineEdit>("txtDirName")->text(), u"И. И. Иванов");
    EXPECT_TRUE(child<QCheckBox>("chkOneBook")->isChecked());
    const struct { const char *box, *key; const char16_t *text; } edits[] = {
        {"txtOrgName", "OrgName", u"ООО «Комбинат питания»"}, {"txtOrgOKPO", "OrgOKPO", u"12345678"},
        {"txtDirName", "DirName", u""},                        {"txtZavName", "ZavName", u"П. П. Петрова"},
        {"txtEconName", "EconName", u"С. С. Сидорова"}};
    // The old text is deleted first. For txtDirName nothing is typed afterwards, so the deletion
    // alone must replace the stored name with an empty text.
    for (const auto &e : edits) {
        auto *edit = child<QLineEdit>(e.box);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, QString::fromUtf16(e.text));
        EXPECT_EQ(calc(QString::fromLatin1(e.key)), QString::fromUtf16(e.text)) << e.box;
    }
    // The box starts checked from the stored setting, so the first click stores False and the
    // second True.
    QTest::mouseClick(child<QCheckBox>("chkOneBook"), Qt::LeftButton);
    EXPECT_EQ(calc(u"OneBook"_s, u"Documents"_s), u"False");
    QTest::mouseClick(child<QCheckBox>("chkOneBook"), Qt::LeftButton);
    EXPECT_EQ(calc(u"OneBook"_s, u"Documents"_s), u"True");

    // Nothing is left to store: Esc closes the window, from a box too.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QTest::keyClick(child<QLineEdit>("txtOrgName"), Qt::Key_Escape);
    // The window can still be asked because deletion on close was switched off above; the
    // fixture's unique_ptr remains its owner.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(calc(u"OrgName"_s), u"ООО «Комбинат питания»");
}

TEST_F(SettingsWindowTest, StoredValuesAreShownAndAnUnknownBruttoFlagIsNormalised)
{
    setCalc(u"ZavTit"_s, u"Шеф-повар\nИванов"_s);
    setCalc(u"GlobalNac"_s, u"12,5"_s);
    setCalc(u"boolProcUseInBase"_s, u"нет"_s);
    open();
    EXPECT_EQ(child<QPlainTextEdit>("ZavTit")->toPlainText(), u"Шеф-повар\nИванов");
    // Shown with two decimals, while the stored text keeps the form it had.
    EXPECT_EQ(child<QLineEdit>("GlobalNac")->text(), u"12,50");
    // The stored text is neither of the two known flags. It is read as False and written back that
    // way, and the box, which shows the opposite, is checked.
    EXPECT_TRUE(child<QCheckBox>("chkBrutto")->isChecked());
    EXPECT_EQ(calc(QStringLiteral("boolProcUseInBase")), u"False");
    EXPECT_EQ(calc(QStringLiteral("GlobalNac")), u"12,5"); // loading stores nothing
}

TEST_F(SettingsWindowTest, EveryChangeOfACaptionIsStoredAtOnce)
{
    open();
    auto *box = child<QPlainTextEdit>("ZavTit");
    box->setFocus();
    box->clear();
    // An emptied caption is stored as an empty text and does not fall back to the default or to a
    // missing key.
    EXPECT_EQ(calc(QStringLiteral("ZavTit")), u"");
    QString typed;
    // Checked after every letter, so storing only on leaving the box would fail here.
    for (const QChar c : QStringLiteral("Шеф")) {
        typeText(box, QString(c));
        typed += c;
        EXPECT_EQ(calc(QStringLiteral("ZavTit")), typed);
    }
    // Return makes a new line in the caption, and the break is stored as a newline character.
    QTest::keyClick(box, Qt::Key_Return);
    typeText(box, QStringLiteral("П"));
    EXPECT_EQ(calc(QStringLiteral("ZavTit")), u"Шеф\nП");
}

TEST_F(SettingsWindowTest, GlobalNacTakesDigitsAndCommaAndIsFormattedOnLeaving)
{
    open();
    auto *nac = child<QLineEdit>("GlobalNac");
    nac->setFocus();
    // Lets events queued by the focus change run before the selection is read. The whole text is
    // selected, so the first typed digit replaces it.
    QApplication::processEvents();
    EXPECT_EQ(nac->selectedText(), u"0,00");
    // A point is the comma; letters and a second comma are dropped.
    typeText(nac, QStringLiteral("1a2bж.5,"));
    // Letter by letter: 1 stays, a is dropped, 2 stays, b and ж are dropped, the point becomes a
    // comma, 5 stays and the last comma is dropped.
    EXPECT_EQ(nac->text(), u"12,5");
    EXPECT_DOUBLE_EQ(settings->globalMarkup(), 12.5);
    // The editing keys as a keyboard sends them: Delete carries the character 127.
    QTest::sendKeyEvent(QTest::Click, nac, Qt::Key_Home, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, nac, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
    EXPECT_EQ(nac->text(), u"2,5");
    QTest::sendKeyEvent(QTest::Click, nac, Qt::Key_End, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, nac, Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, nac, Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier);
    typeText(nac, QStringLiteral("5"));
    EXPECT_EQ(nac->text(), u"25");
    // The cursor moves between 2 and 5, so Backspace removes the 2. It is then at the start, and
    // the typed 1 makes "15".
    QTest::sendKeyEvent(QTest::Click, nac, Qt::Key_Left, QString(), Qt::NoModifier);
    QTest::keyClick(nac, Qt::Key_Backspace);
    EXPECT_EQ(nac->text(), u"5");
    typeText(nac, QStringLiteral("1"));
    // While typing goes on the text is stored as it stands; the two decimals are added, and
    // stored, only when the box loses focus.
    EXPECT_EQ(calc(QStringLiteral("GlobalNac")), u"15");
    child<QPlainTextEdit>("out")->setFocus();
    EXPECT_EQ(nac->text(), u"15,00");
    EXPECT_EQ(calc(QStringLiteral("GlobalNac")), u"15,00");
    EXPECT_DOUBLE_EQ(settings->globalMarkup(), 15);

    // An emptied box stays empty and counts as 0.
    nac->setFocus();
    nac->clear();
    child<QPlainTextEdit>("out")->setFocus();
    // Leaving the box does not turn an empty text into "0,00", though the markup is read as 0.
    EXPECT_EQ(nac->text(), u"");
    EXPECT_DOUBLE_EQ(settings->globalMarkup(), 0);
}

TEST_F(SettingsWindowTest, SpinnerStepsWholeNumbersWithinItsRange)
{
    open();
    auto *nac = child<QLineEdit>("GlobalNac");
    auto *spin = child<costing::UpDown>("UpDown1");
    // A step goes to the next whole number, so 12,5 becomes 13 or 12 and not 13,5 or 11,5. An
    // empty box counts as 0, and steps stop at 0 and 10000.
    const struct { const char16_t *before; bool up; const char16_t *after; } cases[] = {
        {u"12,5", true, u"13"}, {u"12,5", false, u"12"}, {u"0", false, u"0"},
        {u"", true, u"1"},      {u"10000", true, u"10000"}, {u"7", false, u"6"},
    };
    for (const auto &c : cases) {
        nac->setText(QString::fromUtf16(c.before));
        QTest::mouseClick(c.up ? spin->upButton() : spin->downButton(), Qt::LeftButton);
        EXPECT_EQ(nac->text(), QString::fromUtf16(c.after)) << QString::fromUtf16(c.before).toStdString();
        EXPECT_EQ(calc(QStringLiteral("GlobalNac")), QString::fromUtf16(c.after));
        // The click hands the focus back to the box with the new number selected, ready to be
        // typed over.
        EXPECT_TRUE(nac->hasFocus());
        EXPECT_EQ(nac->selectedText(), QString::fromUtf16(c.after));
    }
}

TEST_F(SettingsWindowTest, RecalculationListsTheUnitsAndStoresThePickedOne)
{
    setCalc(u"bReCalcPrice"_s, u"0"_s);
    setCalc(u"lCodeReCalc"_s, u"5"_s);
    open();
    auto *chk = child<QCheckBox>("chkReCalc");
    auto *list = child<QComboBox>("cEDI");
    QTest::mouseClick(chk, Qt::LeftButton);
    EXPECT_EQ(calc(QStringLiteral("bReCalcPrice")), u"1");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), u"кг");
    // Unit 5 is the second row of the list. Switching the box on selects the stored unit and does
    // not replace it with the first one.
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(calc(QStringLiteral("lCodeReCalc")), u"5");

    list->setCurrentIndex(2);
    // QComboBox emits activated only for a choice made by the user. Setting the index in code does
    // not, so the signal is sent by hand.
    emit list->activated(2);
    EXPECT_EQ(calc(QStringLiteral("lCodeReCalc")), u"7");

    QTest::mouseClick(chk, Qt::LeftButton);
    EXPECT_EQ(calc(QStringLiteral("bReCalcPrice")), u"0");
    EXPECT_FALSE(list->isEnabled());
    // Switching recalculation off disables the list but keeps the picked unit for the next time.
    EXPECT_EQ(calc(QStringLiteral("lCodeReCalc")), u"7");
}

TEST_F(SettingsWindowTest, ActivationFollowsTheStoredRecalculationFlag)
{
    setCalc(u"bReCalcPrice"_s, u"1"_s);
    setCalc(u"lCodeReCalc"_s, u"7"_s);
    open();
    EXPECT_TRUE(child<QCheckBox>("chkReCalc")->isChecked());
    EXPECT_EQ(child<QComboBox>("cEDI")->currentText(), u"л");

    // Changed elsewhere while the window was in the background.
    setCalc(u"bReCalcPrice"_s, u"0"_s);
    // Nothing tells the window of a change in the store; the controls follow it only when this is
    // called.
    window->showRecalculationChoice();
    EXPECT_FALSE(child<QCheckBox>("chkReCalc")->isChecked());
    EXPECT_FALSE(child<QComboBox>("cEDI")->isEnabled());
}

TEST_F(SettingsWindowTest, AChangedUnitTableIsReportedAndTheListRefilled)
{
    setCalc(u"bReCalcPrice"_s, u"1"_s);
    setCalc(u"lCodeReCalc"_s, u"1"_s);
    open();
    auto *list = child<QComboBox>("cEDI");
    ASSERT_EQ(list->count(), 3);
    // The table now has four units while the open list still shows three. The mismatch is found
    // when a unit is picked, and the message carries both counts as 4-3.
    addUnit(9, u"мл"_s, 0.001);
    list->setCurrentIndex(2);
    emit list->activated(2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Меновар");
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(u"База ед. измерений была модифицирована!\nПовторите действие\n4-3"));
    EXPECT_EQ(list->count(), 4);
    // The pick is dropped, not stored: the list is filled again and returns to unit 1, which is
    // still the stored one.
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(calc(QStringLiteral("lCodeReCalc")), u"1");
}

TEST_F(SettingsWindowTest, AnEmptyUnitTableLeavesTheListEmpty)
{
    // The table is emptied before the window opens, so list and table agree and there is no change
    // to report.
    onMain(u"DELETE FROM dt105"_s);
    open();
    QTest::mouseClick(child<QCheckBox>("chkReCalc"), Qt::LeftButton);
    EXPECT_EQ(child<QComboBox>("cEDI")->count(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SettingsWindowTest, BruttoBoxStoresTheOppositeOfPreservation)
{
    open();
    auto *chk = child<QCheckBox>("chkBrutto");
    QTest::mouseClick(chk, Qt::LeftButton);
    // The box starts unchecked, so the first click checks it, and a checked box is stored as
    // False.
    EXPECT_EQ(calc(QStringLiteral("boolProcUseInBase")), u"False");
    QTest::mouseClick(chk, Qt::LeftButton);
    EXPECT_EQ(calc(QStringLiteral("boolProcUseInBase")), u"True");
}

TEST_F(SettingsWindowTest, BecomingTheActiveChildWindowRereadsTheRecalculationFlag)
{
    QMdiArea area;
    // Made without open, so no explicit refresh hides what activation does by itself. The area
    // owns the frames and the frames own their widgets, so nothing is deleted by hand.
    auto *feat = new SettingsWindow(*settings, store->units());
    QMdiSubWindow *featFrame = area.addSubWindow(feat);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    featFrame->show();
    other->show();
    auto *chk = feat->findChild<QCheckBox *>(QStringLiteral("chkReCalc"));

    area.setActiveSubWindow(other);
    // The flag is changed while the other child is active, so only the switch back can bring it
    // into the box.
    setCalc(u"bReCalcPrice"_s, u"1"_s);
    area.setActiveSubWindow(featFrame);
    EXPECT_TRUE(chk->isChecked());

    area.setActiveSubWindow(other);
    // The opposite change shows that the flag is read at each activation and not just at the first
    // one.
    setCalc(u"bReCalcPrice"_s, u"0"_s);
    area.setActiveSubWindow(featFrame);
    EXPECT_FALSE(chk->isChecked());
}
