// The product picker: full names in name order, kept by the text typed, and every key that chooses
// or searches.

#include "CardHarness.h"

#include "catalogue/ProductPicker.h"
#include "catalogue/ProductSearch.h"

#include <QLabel>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

// Five products whose code order differs from their name order, so that a mix-up of list lines and
// product positions shows. Product 3 has no name. The card is already open when a test starts;
// openPicker then opens the picker through the card's button, and the tests send their keys to its
// list.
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
        // ASSERT cannot be used in a function that returns a value, so a missing picker is
        // recorded here and a null pointer goes back to the caller.
        EXPECT_NE(p, nullptr);
        if (p) {
            // Keys and focus need a window that is really on screen, so this waits for it.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(p));
        }
        return p;
    }
    // The picker is gone once its deferred deletion ran.
    bool closed() const
    {
        // deleteLater() only posts an event, which waits for the event loop. No loop runs inside
        // the test, so the event is delivered by hand before the card is asked for its picker.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return card->picker() == nullptr;
    }
    QListWidget *list(catalogue::ProductPicker *p) const { return p->findChild<QListWidget *>(u"lstProd"_s); }
    QString label(catalogue::ProductPicker *p) const { return p->findChild<QLabel *>(u"lblSearch"_s)->text(); }
    QStringList lines(catalogue::ProductPicker *p) const
    {
        QStringList texts;
        for (int i = 0; i < list(p)->count(); ++i)
            texts.append(list(p)->item(i)->text());
        return texts;
    }
    void type(catalogue::ProductPicker *p, const QString &text) { cattest::typeText(list(p), text); }
};

// Needs no card or database: ordering and matching are plain functions over lists of strings.
TEST(PickerSearchTest, EntriesInNameOrderAndKeptByAnyPartOfTheName)
{
    const QStringList entries = {u"молоко"_s, u"Хлеб 10"_s, u"Ёрш"_s, u"Сгущённое МОЛОКО"_s, u"Хлеб 9"_s, u"Есть"_s,
                                 u"Молоко"_s};
    // Alphabetical as in a Russian list: case aside, "ё" beside "е", numbers by value; equal
    // names in stored order.
    const QList<int> order = catalogue::nameOrder(entries);
    // The order holds indexes into the entries, here 2, 5, 0, 6, 3, 4, 1. The list itself is not
    // rearranged.
    QStringList sorted;
    for (int i : order)
        sorted.append(entries.at(i));
    EXPECT_EQ(sorted, (QStringList{u"Ёрш"_s, u"Есть"_s, u"молоко"_s, u"Молоко"_s, u"Сгущённое МОЛОКО"_s, u"Хлеб 9"_s,
                                   u"Хлеб 10"_s}));

    // The entries are passed to the search already in lower case; the typed text is not, as "МОЛ"
    // shows.
    QStringList lower;
    for (const QString &e : entries)
        lower.append(e.toLower());
    struct Case
    {
        const char16_t *text;
        QList<int> kept;
    };
    // Results are indexes in name order, not in stored order: "оло" gives 0, 6, 3. Matching is by
    // characters, so "хлеб 1" finds "Хлеб 10", and an empty text keeps everything.
    const Case cases[] = {
        {u"", order},        {u"оло", {0, 6, 3}}, {u"МОЛ", {0, 6, 3}},
        {u"хлеб 1", {1}},    {u"сыр", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalogue::matchingEntries(lower, order, QString::fromUtf16(c.text)), c.kept)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(PickerTest, ListsEveryProductByNameWithNoEntrySelected)
{
    catalogue::ProductPicker *p = openPicker();
    EXPECT_EQ(lines(p), (QStringList{u"[без имени]"_s, u"Молоко пастеризованное"_s, u"Молоко сгущённое"_s,
                                     u"Сметана"_s, u"Хлеб ржаной"_s}));
    // positionAt turns a line of the list, counted from 0, into a product position, counted from
    // 1. The unnamed product comes first in the list but is third in the card.
    EXPECT_EQ(p->positionAt(0), 3);
    EXPECT_EQ(p->positionAt(2), 5);
    EXPECT_EQ(list(p)->toolTip(), u"Список продуктов, имеющихся в системе"_s);
    EXPECT_EQ(p->selectedEntry(), -1);
    EXPECT_TRUE(p->searchText().isEmpty());
    // Enter with nothing selected does nothing.
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_EQ(card->picker(), p);
}

TEST_F(PickerTest, TypingKeepsTheEntriesThatContainTheTextAndSelectsTheFirst)
{
    catalogue::ProductPicker *p = openPicker();
    struct Step
    {
        const char16_t *typed; // nullptr: Backspace
        const char16_t *search;
        int lines;             // entries left in the list
        const char16_t *label;
    };
    // The steps build on one another, as each key adds to or shortens the text left by the step
    // before. When nothing matches, the text is kept and the label says so, and Backspace brings
    // the entries back.
    const Step steps[] = {
        {u"с", u"С", 3, u"С"},   // first letter upper-cased; "пастеризованное" holds it
        {u"г", u"Сг", 1, u"Сг"}, // "сгущённое"
        {u"ю", u"Сгю", 0, u"Сгю — не найдено"},
        {nullptr, u"Сг", 1, u"Сг"},
        {nullptr, u"С", 3, u"С"},
        {u"м", u"См", 1, u"См"}, // "Сметана"
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(QString::fromUtf16(s.search).toStdString());
        if (s.typed)
            type(p, QString::fromUtf16(s.typed));
        else
            QTest::keyClick(list(p), Qt::Key_Backspace);
        EXPECT_EQ(p->searchText(), QString::fromUtf16(s.search));
        EXPECT_EQ(label(p), QString::fromUtf16(s.label));
        EXPECT_EQ(list(p)->count(), s.lines);
        // Any change of the text selects the first entry kept, or none when the list is empty, so
        // Enter can follow at once.
        EXPECT_EQ(p->selectedEntry(), s.lines > 0 ? 0 : -1);
    }
    EXPECT_EQ(lines(p), QStringList{u"Сметана"_s});
    // Esc with a search text clears it: every entry again, the first one selected.
    QTest::keyClick(list(p), Qt::Key_Escape);
    EXPECT_TRUE(p->searchText().isEmpty());
    EXPECT_EQ(list(p)->count(), 5);
    EXPECT_EQ(p->selectedEntry(), 0);
    EXPECT_EQ(card->picker(), p);
}

TEST_F(PickerTest, OpenedAgainItListsWhatWasStoredMeanwhileByThisOrAnotherConnection)
{
    catalogue::ProductPicker *p = openPicker();
    // The picker has to be gone before the button is pressed again, so that the next one fills its
    // list afresh.
    p->abandon();
    ASSERT_TRUE(closed());
    // "Сметана" becomes "Абрикос" and moves from the fourth line to the second, right after the
    // unnamed product.
    ASSERT_TRUE(store->products().setNames(4, QString(), u"Абрикос"_s));
    EXPECT_EQ(lines(openPicker()).mid(0, 2), (QStringList{u"[без имени]"_s, u"Абрикос"_s}))
        << "renamed by the card's own connection";
    card->picker()->abandon();
    ASSERT_TRUE(closed());

    // A second connection to the same file inserts a row without going through the store, so the
    // list has to reflect the file and not just the card's own changes.
    auto other = data::Database::openPlainFile(store->productsDatabase().path());
    ASSERT_TRUE(other) << other.error().text.toStdString();
    ASSERT_TRUE((*other)->exec(u"INSERT INTO dt010 (\"Код\", \"Имя2\") VALUES (6, 'Яблоко')"_s));
    p = openPicker();
    EXPECT_EQ(lines(p), (QStringList{u"[без имени]"_s, u"Абрикос"_s, u"Молоко пастеризованное"_s,
                                     u"Молоко сгущённое"_s, u"Хлеб ржаной"_s, u"Яблоко"_s}))
        << "added by another connection";
    // End reaches "Яблоко" on the last line, and choosing it shows that the card can also move to
    // the product added from outside.
    QTest::keyClick(list(p), Qt::Key_End);
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_EQ(card->currentProductCode(), 6);
}

TEST_F(PickerTest, UnnamedProductIsFoundByItsPlaceholder)
{
    catalogue::ProductPicker *p = openPicker();
    // The search runs over the text displayed, so the placeholder can be found although the stored
    // name is empty.
    type(p, u"без"_s);
    EXPECT_EQ(lines(p), QStringList{u"[без имени]"_s});
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_EQ(card->currentProductCode(), 3);
    EXPECT_TRUE(fullName().isEmpty());
}

TEST_F(PickerTest, DeleteCharacterClearsTheSearch)
{
    catalogue::ProductPicker *p = openPicker();
    type(p, u"хл"_s);
    EXPECT_EQ(list(p)->count(), 1);
    // The event is built by hand so that it carries character 127 as its text along with the key.
    QTest::sendKeyEvent(QTest::Click, list(p), Qt::Key_Delete, QString(QChar(127)), Qt::NoModifier);
    EXPECT_TRUE(p->searchText().isEmpty());
    EXPECT_EQ(list(p)->count(), 5);
    EXPECT_EQ(p->selectedEntry(), 0);
}

TEST_F(PickerTest, ArrowsMoveWithinTheEntriesKept)
{
    catalogue::ProductPicker *p = openPicker();
    type(p, u"моло"_s);
    EXPECT_EQ(lines(p), (QStringList{u"Молоко пастеризованное"_s, u"Молоко сгущённое"_s}));
    QTest::keyClick(list(p), Qt::Key_Down);
    EXPECT_EQ(p->selectedEntry(), 1);
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_EQ(card->currentProductCode(), 5);
}

TEST_F(PickerTest, EnterChoosesAndTheCardFollows)
{
    catalogue::ProductPicker *p = openPicker();
    type(p, u"хлеб"_s);
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(fullName(), u"Хлеб ржаной"_s);
    // "Хлеб ржаной" is last in the picker but second in the card, so there are products on both
    // sides and all four navigation buttons are on.
    EXPECT_EQ(buttonStates(), u"<< < > >> -"_s);
    // Back in the navigation row, where the picker was opened from.
    EXPECT_EQ(QApplication::focusWidget(), button(u"cmdList"_s));
}

TEST_F(PickerTest, DoubleClickChoosesTheEntry)
{
    catalogue::ProductPicker *p = openPicker();
    QListWidget *l = list(p);
    const QPoint at = l->visualItemRect(l->item(3)).center(); // "Сметана"
    // A real double click begins with an ordinary click, so that is sent first.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(fullName(), u"Сметана"_s);
}

TEST_F(PickerTest, EscWithoutSearchGoesToTheFirstProduct)
{
    // Starting from product 4 makes the jump to the first one visible.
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
    // Closing counts as choosing: the entry selected by the search is taken, as with Enter.
    p->close(); // a click outside closes the popup
    EXPECT_TRUE(closed());
    EXPECT_EQ(fullName(), u"Сметана"_s);

    p = openPicker();
    // Nothing was typed, so no entry is selected and the card goes to product 1, although it stood
    // on "Сметана".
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
    // The new product that was begun leaves no row behind: there are still the five from SetUp.
    EXPECT_EQ(count(Products, u"SELECT COUNT(*) FROM dt010"_s), 5);
}

} // namespace
