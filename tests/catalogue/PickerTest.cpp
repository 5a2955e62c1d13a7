// The product picker: type-ahead search over full names and every key that chooses or searches.

#include "CardHarness.h"

#include "catalogue/ProductPicker.h"
#include "catalogue/ProductSearch.h"

#include <QLabel>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

class PickerTest : public cattest::CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        addProduct(1, u"Молоко пастеризованное"_s);
        addProduct(2, u"Хлеб ржаной"_s);
        addProduct(3, QString());
        addProduct(4, u"Сметана"_s);
        addProduct(5, u"Молоко сгущённое"_s);
        openCard();
    }

    catalogue::ProductPicker *openPicker()
    {
        click(u"cmdList"_s);
        catalogue::ProductPicker *p = card->picker();
        EXPECT_NE(p, nullptr);
        if (p) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(p));
        }
        return p;
    }
    // The picker is gone once its deferred deletion ran.
    bool closed() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return card->picker() == nullptr;
    }
    QListWidget *list(catalogue::ProductPicker *p) const { return p->findChild<QListWidget *>(u"lstProd"_s); }
    QString label(catalogue::ProductPicker *p) const { return p->findChild<QLabel *>(u"lblSearch"_s)->text(); }
    void type(catalogue::ProductPicker *p, const QString &text) { cattest::typeText(list(p), text); }
};

TEST(PickerSearchTest, FindEntryMatchesAnywhereInAnyCase)
{
    const QStringList entries = {u"Молоко"_s, u"Хлеб"_s, u"Сгущённое МОЛОКО"_s, u"[без имени]"_s};
    struct Case
    {
        const char16_t *text;
        int from, step, expected;
    };
    const Case cases[] = {
        {u"оло", 0, 1, 0},  {u"оло", 1, 1, 2},   {u"МОЛ", 0, 1, 0}, {u"лок", 3, -1, 2},
        {u"без", 0, 1, 3},  {u"сыр", 0, 1, -1},  {u"", 1, 1, 1},    {u"хлеб", 2, 1, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalogue::findEntry(entries, QString::fromUtf16(c.text), c.from, c.step), c.expected)
            << QString::fromUtf16(c.text).toStdString() << " from " << c.from;
}

TEST_F(PickerTest, ListsEveryProductWithNoEntrySelected)
{
    catalogue::ProductPicker *p = openPicker();
    ASSERT_EQ(list(p)->count(), 5);
    EXPECT_EQ(list(p)->item(2)->text(), u"[без имени]"_s);
    EXPECT_EQ(list(p)->toolTip(), u"Список продуктов, имеющихся в системе"_s);
    EXPECT_EQ(p->selectedEntry(), -1);
    EXPECT_TRUE(p->searchText().isEmpty());
    // Enter with nothing selected does nothing.
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_EQ(card->picker(), p);
}

TEST_F(PickerTest, TypingSearchesFromTheTopAndKeepsTheSelectionWithoutMatch)
{
    catalogue::ProductPicker *p = openPicker();
    struct Step
    {
        const char16_t *typed; // nullptr: Backspace
        const char16_t *search;
        int selected;
    };
    const Step steps[] = {
        {u"с", u"С", 0},          // first letter upper-cased; "пастеризованное" holds it
        {u"г", u"Сг", 4},         // "сгущённое"
        {u"ю", u"Сгю", 4},        // nothing holds it: the selection stays
        {nullptr, u"Сг", 4},
        {nullptr, u"С", 0},
        {u"м", u"См", 3},         // "Сметана"
    };
    for (const Step &s : steps) {
        if (s.typed)
            type(p, QString::fromUtf16(s.typed));
        else
            QTest::keyClick(list(p), Qt::Key_Backspace);
        EXPECT_EQ(p->searchText(), QString::fromUtf16(s.search));
        EXPECT_EQ(label(p), QString::fromUtf16(s.search));
        EXPECT_EQ(p->selectedEntry(), s.selected) << QString::fromUtf16(s.search).toStdString();
    }
    // Esc with a search text clears it and selects the first entry.
    QTest::keyClick(list(p), Qt::Key_Escape);
    EXPECT_TRUE(p->searchText().isEmpty());
    EXPECT_EQ(p->selectedEntry(), 0);
    EXPECT_EQ(card->picker(), p);
}

TEST_F(PickerTest, UnnamedProductIsFoundByItsPlaceholder)
{
    catalogue::ProductPicker *p = openPicker();
    type(p, u"без"_s);
    EXPECT_EQ(p->selectedEntry(), 2);
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_EQ(card->currentProductCode(), 3);
    EXPECT_TRUE(fullName().isEmpty());
}

TEST_F(PickerTest, DeleteCharacterClearsTheSearch)
{
    catalogue::ProductPicker *p = openPicker();
    type(p, u"хл"_s);
    EXPECT_EQ(p->selectedEntry(), 1);
    QTest::sendKeyEvent(QTest::Click, list(p), Qt::Key_Delete, QString(QChar(127)), Qt::NoModifier);
    EXPECT_TRUE(p->searchText().isEmpty());
    EXPECT_EQ(p->selectedEntry(), 0);
}

TEST_F(PickerTest, ArrowsSearchFromWhereTheListMoved)
{
    catalogue::ProductPicker *p = openPicker();
    type(p, u"моло"_s);
    EXPECT_EQ(p->selectedEntry(), 0);
    QTest::keyClick(list(p), Qt::Key_Down); // the list moves to 2, the search goes on to 5
    EXPECT_EQ(p->selectedEntry(), 4);
    QTest::keyClick(list(p), Qt::Key_Up);   // to 4, then upward to 1
    EXPECT_EQ(p->selectedEntry(), 0);
}

TEST_F(PickerTest, EnterChoosesAndTheCardFollows)
{
    catalogue::ProductPicker *p = openPicker();
    type(p, u"хлеб"_s);
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(fullName(), u"Хлеб ржаной"_s);
    EXPECT_EQ(buttonStates(), u"<< < > >> -"_s);
}

TEST_F(PickerTest, DoubleClickChoosesTheEntry)
{
    catalogue::ProductPicker *p = openPicker();
    QListWidget *l = list(p);
    const QPoint at = l->visualItemRect(l->item(3)).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(fullName(), u"Сметана"_s);
}

TEST_F(PickerTest, EscWithoutSearchGoesToTheFirstProduct)
{
    card->chooseProductPosition(4);
    catalogue::ProductPicker *p = openPicker();
    QTest::keyClick(list(p), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_EQ(card->currentProductCode(), 1);
    EXPECT_EQ(buttonStates(), u"> >> -"_s);
}

TEST_F(PickerTest, LeavingThePickerChoosesTheSelectionOrTheFirst)
{
    catalogue::ProductPicker *p = openPicker();
    type(p, u"смет"_s);
    p->close(); // a click outside closes the popup
    EXPECT_TRUE(closed());
    EXPECT_EQ(fullName(), u"Сметана"_s);

    p = openPicker();
    p->close();
    EXPECT_EQ(card->currentProductCode(), 1);
}

TEST_F(PickerTest, ChoosingWhileAddingAbandonsTheNewProduct)
{
    click(u"cmdAdd"_s);
    catalogue::ProductPicker *p = openPicker();
    type(p, u"хлеб"_s);
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_FALSE(card->isAdding());
    EXPECT_EQ(fullName(), u"Хлеб ржаной"_s);
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 5);
}

} // namespace
