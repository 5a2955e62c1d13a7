// The processing-loss grid: the standard line, adding, deleting and making default variants,
// editing in both display modes, seasonal months.

#include "CardHarness.h"

#include "catalogue/ProcessingLossGrid.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/PopupMenu.h"

#include <QTableWidgetItem>

using namespace Qt::StringLiterals;

namespace {


// Works on product 1, whose standard in "Out" is 80 and which starts without variants. Variants
// live in twelve numbered column pairs of its dt010 row, "Список1" with "Потери1" up to "Список12"
// with "Потери12". The tests fill these slots, open the card, act on the grid as a user would, and
// compare both the grid's lines and the stored row.
class LossGridTest : public cattest::CardTest
{
protected:
    void SetUp() override
    {
        // The base class opens the store that addProduct writes to, so it has to run first.
        CardTest::SetUp();
        addProduct(1, u"Картофель"_s, QString(), 80);
    }

    widgets::EditGrid *losses() const { return grid(u"sgrMeh"_s); }
    widgets::PopupMenu *popup() const { return card->processingLossGrid()->popup(); }
    // Reads the row from the database again at each call, so it shows what the grid has really
    // written and not what it displays. A QVariantMap taken earlier does not follow later edits.
    QVariantMap stored() const { return row(Products, u"SELECT * FROM dt010 WHERE \"Код\" = 1"_s); }
    // Grid lines as "name=value" texts.
    QStringList lines() const
    {
        QStringList out;
        for (int r = 1; r <= losses()->rows(); ++r)
            out.append(losses()->cellText(r, 1) + u'=' + losses()->cellText(r, 2));
        return out;
    }
    // Writes all twelve slots, with NULL in those past the end of the lists, so variants from an
    // earlier call do not linger. The two lists may differ in length. An open card does not learn
    // of this: the test must open the card afterwards or choose the product again.
    void setVariants(const QStringList &names, const QList<double> &values)
    {
        for (int n = 1; n <= 12; ++n) {
            exec(Products, u"UPDATE dt010 SET \"Список%1\" = ?, \"Потери%1\" = ? WHERE \"Код\" = 1"_s.arg(n),
                 {n <= names.size() ? QVariant(names.at(n - 1)) : QVariant(),
                  n <= values.size() ? QVariant(values.at(n - 1)) : QVariant()});
        }
    }
};

TEST_F(LossGridTest, AddTurnsTheStandardIntoTwoVariantsAndDeleteTurnsThemBack)
{
    openCard();
    EXPECT_EQ(losses()->horizontalHeaderItem(1)->text(), u"Сохранность"_s);
    // With no variant stored, the grid shows one line made from "Out".
    EXPECT_EQ(lines(), QStringList{u"(стандартн.)=80,00"_s});

    rightClick(losses(), 1, 1);
    // Items 2 (delete) and 3 (make default) have no use on the standard line. They are disabled,
    // and choose() on a disabled item returns false.
    EXPECT_FALSE(popup()->isItemEnabled(2));
    EXPECT_FALSE(popup()->isItemEnabled(3));
    EXPECT_FALSE(popup()->choose(2));
    ASSERT_TRUE(popup()->choose(1));
    // One add makes two variants: the standard's 80 moves into slot 1 as "потери", and slot 2 gets
    // "очистка" with 100, which is no loss at all.
    EXPECT_EQ(lines(), (QStringList{u"потери=80,00"_s, u"очистка=100,00"_s}));
    EXPECT_EQ(stored().value(u"Список1"_s).toString(), u"потери"_s);
    EXPECT_DOUBLE_EQ(stored().value(u"Потери1"_s).toDouble(), 80);
    EXPECT_EQ(stored().value(u"Список2"_s).toString(), u"очистка"_s);
    EXPECT_DOUBLE_EQ(stored().value(u"Потери2"_s).toDouble(), 100);

    // Deleting "потери" leaves the standard with the value of "очистка".
    losses()->setFocus();
    losses()->selectCell(1, 1);
    // Two variants minus one would leave a single variant, so the grid falls back to the standard:
    // the remaining 100 is copied to "Out" and both slots are emptied.
    QTest::keyClick(losses(), Qt::Key_Delete);
    EXPECT_EQ(lines(), QStringList{u"(стандартн.)=100,00"_s});
    EXPECT_DOUBLE_EQ(stored().value(u"Out"_s).toDouble(), 100);
    EXPECT_TRUE(stored().value(u"Список1"_s).toString().isEmpty());
    EXPECT_TRUE(stored().value(u"Список2"_s).toString().isEmpty());

    // Deleting the standard is refused.
    QTest::keyClick(losses(), Qt::Key_Delete);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().title, u"Механическая обработка"_s);
    EXPECT_EQ(dialogs.messages.last().text, u"Удалить единственную обработку невозможно\n"_s);
    EXPECT_EQ(lines(), QStringList{u"(стандартн.)=100,00"_s});
}

TEST_F(LossGridTest, DeletingMovesLaterVariantsUpAndDefaultSetsOut)
{
    // The values differ from one another and from the standard 80, so a value that ends up in the
    // wrong slot shows.
    setVariants({u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {91, 92, 93, 94});
    openCard();
    ASSERT_EQ(losses()->rows(), 4);
    rightClick(losses(), 2, 1);
    ASSERT_TRUE(popup()->isItemEnabled(2));
    ASSERT_TRUE(popup()->choose(2));
    // With slot 2 deleted, "c" moves from slot 3 to 2 and "d" from 4 to 3. Slot 4 must then be
    // cleared, or "d" would appear twice.
    EXPECT_EQ(lines(), (QStringList{u"a=91,00"_s, u"c=93,00"_s, u"d=94,00"_s}));
    const QVariantMap r = stored();
    EXPECT_EQ(r.value(u"Список2"_s).toString(), u"c"_s);
    EXPECT_DOUBLE_EQ(r.value(u"Потери2"_s).toDouble(), 93);
    EXPECT_EQ(r.value(u"Список3"_s).toString(), u"d"_s);
    EXPECT_TRUE(r.value(u"Список4"_s).toString().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), losses());

    rightClick(losses(), 3, 1);
    ASSERT_TRUE(popup()->choose(3));
    EXPECT_DOUBLE_EQ(stored().value(u"Out"_s).toDouble(), 94);
    EXPECT_EQ(losses()->rows(), 3);

    // A lone variant removed brings the standard back with Out.
    setVariants({u"a"_s}, {91});
    // Choosing the position again refills the grid from the row that setVariants has just changed
    // behind its back.
    card->chooseProductPosition(1);
    losses()->selectCell(1, 1);
    card->processingLossGrid()->deleteProcessingLoss();
    // The standard shows 94, the default set above, and not the 91 of the removed variant. This
    // differs from deleting one of two, where the survivor's value goes to "Out".
    EXPECT_EQ(lines(), QStringList{u"(стандартн.)=94,00"_s});
}

TEST_F(LossGridTest, TwelveVariantsAreTheMost)
{
    QStringList names;
    QList<double> values;
    for (int n = 1; n <= 12; ++n) {
        names.append(u"v"_s + QString::number(n));
        values.append(50 + n);
    }
    setVariants(names, values);
    openCard();
    // The add item stays enabled when all twelve slots are taken, so choose() succeeds and the
    // limit is reported by a message.
    ASSERT_TRUE(popup()->choose(1));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().text, u"Максимально может быть 12 вариантов.\nУдалите предыдующие варианты"_s);
    EXPECT_EQ(dialogs.messages.first().icon, platform::Icon::Information);
    EXPECT_EQ(losses()->rows(), 12);
}

TEST_F(LossGridTest, EditedNamesAndValuesAreStoredInTheirSlots)
{
    setVariants({u"чистка"_s, u"обрезка"_s}, {90, 85});
    openCard();
    typeIntoCell(losses(), 2, 1, u"срезка"_s);
    EXPECT_EQ(stored().value(u"Список2"_s).toString(), u"срезка"_s);
    // A decimal point is accepted and turned into a comma in the cell, while the database gets the
    // number 87.5.
    typeIntoCell(losses(), 2, 2, u"87.5"_s);
    EXPECT_DOUBLE_EQ(stored().value(u"Потери2"_s).toDouble(), 87.5);
    EXPECT_EQ(losses()->cellText(2, 2), u"87,5"_s); // kept as typed until the grid is refilled

    // Letters are dropped from values; names cannot be emptied.
    typeIntoCell(losses(), 1, 2, u"7x0"_s);
    // This 70 is also the value that the refused entries further down must leave in place.
    EXPECT_DOUBLE_EQ(stored().value(u"Потери1"_s).toDouble(), 70);
    typeIntoCell(losses(), 1, 1, QString());
    // The empty name is dropped without a message, and the cell goes back to the stored one.
    EXPECT_EQ(stored().value(u"Список1"_s).toString(), u"чистка"_s);
    EXPECT_EQ(losses()->cellText(1, 1), u"чистка"_s);

    // Nothing preserved would make the gross mass infinite: refused as in the yield mode.
    for (const QString &typed : {u"0"_s, u"0,0"_s, QString()}) {
        // Clearing the recorded messages makes the size check count those of this entry alone.
        dialogs.clear();
        typeIntoCell(losses(), 1, 2, typed);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.first().title, u"Механическая обработка"_s);
        EXPECT_EQ(dialogs.lastText(), u"Выход не может быть равен 0"_s);
        EXPECT_DOUBLE_EQ(stored().value(u"Потери1"_s).toDouble(), 70);
    }
}

TEST_F(LossGridTest, StandardLineTakesItsValueNotItsName)
{
    openCard();
    // startEdit gives a null editor when the cell cannot be edited. "(стандартн.)" is a label that
    // has no column to be stored in.
    EXPECT_EQ(startEdit(losses(), 1, 1), nullptr);
    typeIntoCell(losses(), 1, 2, u"75"_s);
    // Without variants the typed value belongs to "Out", not to a "Потери" slot.
    EXPECT_DOUBLE_EQ(stored().value(u"Out"_s).toDouble(), 75);
}

TEST_F(LossGridTest, YieldModeShowsAndTakesGrossMass)
{
    // The mode is set before the card opens, so the grid is filled in yield mode from the start.
    settings->setText(u"Calc"_s, u"boolProcUseInBase"_s, u"False"_s);
    setVariants({u"чистка"_s, u"без потерь"_s}, {80, 0});
    openCard();
    EXPECT_EQ(losses()->horizontalHeaderItem(1)->text(), u"Выход, г"_s);
    // The column shows the gross mass that leaves 100 g: 100 * 100 / 80 = 125. A stored 0 would
    // mean dividing by zero, so that cell stays blank.
    EXPECT_EQ(lines(), (QStringList{u"чистка=125,00"_s, u"без потерь="_s}));

    typeIntoCell(losses(), 1, 2, u"125"_s);
    // Typing goes through the inverse, 100 * 100 / 125 = 80, so entering the displayed figure
    // gives back the stored percentage. Likewise 200 g gives 50.
    EXPECT_DOUBLE_EQ(stored().value(u"Потери1"_s).toDouble(), 80);
    typeIntoCell(losses(), 1, 2, u"200"_s);
    EXPECT_DOUBLE_EQ(stored().value(u"Потери1"_s).toDouble(), 50);

    // A yield of 0 has no preservation: refused, nothing stored.
    for (const QString &typed : {u"0"_s, QString()}) {
        dialogs.clear();
        typeIntoCell(losses(), 1, 2, typed);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.first().title, u"Механическая обработка"_s);
        EXPECT_EQ(dialogs.lastText(), u"Выход не может быть равен 0"_s);
        EXPECT_DOUBLE_EQ(stored().value(u"Потери1"_s).toDouble(), 50);
    }
}

TEST_F(LossGridTest, SeasonalProductShowsMonthsWithoutPopup)
{
    // Setting l72 turns the twelve slots into months. The name in slot 1 is there to show that the
    // grid ignores it and still keeps it.
    exec(Products, u"UPDATE dt010 SET l72 = 1, \"Список1\" = 'чистка', \"Потери1\" = 70, \"Потери6\" = 95 WHERE \"Код\" = 1"_s);
    openCard();
    ASSERT_EQ(losses()->rows(), 12);
    EXPECT_EQ(losses()->cellText(1, 1), u"январь"_s);
    EXPECT_EQ(losses()->cellText(1, 2), u"70,00"_s);
    EXPECT_EQ(losses()->cellText(6, 1), u"июнь"_s);
    EXPECT_EQ(losses()->cellText(6, 2), u"95,00"_s);
    // A month without a stored value is blank, not 0.
    EXPECT_TRUE(losses()->cellText(2, 2).isEmpty());

    rightClick(losses(), 1, 1);
    // Months can be neither added nor removed, so the right click opens no menu and the Delete key
    // below changes nothing.
    EXPECT_FALSE(popup()->menu()->isVisible());
    losses()->setFocus();
    QTest::keyClick(losses(), Qt::Key_Delete);
    EXPECT_EQ(losses()->rows(), 12);

    EXPECT_EQ(startEdit(losses(), 3, 1), nullptr);
    typeIntoCell(losses(), 3, 2, u"90"_s);
    EXPECT_DOUBLE_EQ(stored().value(u"Потери3"_s).toDouble(), 90);
    EXPECT_EQ(stored().value(u"Список1"_s).toString(), u"чистка"_s);
}

} // namespace

namespace {

TEST_F(LossGridTest, TheDefaultVariantIsMarkedAndFollowsTheChoice)
{
    // Out 80 is the value of "очистка"; the key chooses another default.
    setVariants({u"потери"_s, u"очистка"_s, u"шинковка"_s}, {75, 80, 90});
    openCard();
    const auto marked = [this] {
        QList<int> rows;
        for (int r = 1; r <= losses()->rows(); ++r) {
            // item() is Qt's own call and counts from 0, while the grid's cellText and selectCell
            // count from 1. Hence r - 1 and column 0 for the name.
            const QTableWidgetItem *name = losses()->item(r - 1, 0);
            // Bold type, icon and tooltip must all be present; a line with only some of them does
            // not count as marked.
            if (name->font().bold() && !name->icon().isNull() && name->toolTip() == u"Вариант по умолчанию"_s)
                rows.append(r);
        }
        return rows;
    };
    EXPECT_EQ(marked(), QList<int>{2});
    losses()->setFocus();
    losses()->selectCell(3, 1);
    // Ctrl+D does what popup item 3 does: it copies the line's 90 to "Out", and the mark moves
    // along.
    QTest::keyClick(losses(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(stored().value(u"Out"_s).toDouble(), 90);
    EXPECT_EQ(marked(), QList<int>{3});
    // A value typed into the default variant leaves the standard as it was: nothing is marked.
    typeIntoCell(losses(), 3, 2, u"95"_s);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_DOUBLE_EQ(stored().value(u"Out"_s).toDouble(), 90);
    // The standard line alone is no variant to mark.
    setVariants({}, {});
    card->chooseProductPosition(1);
    EXPECT_TRUE(marked().isEmpty());
}

TEST_F(LossGridTest, AValueLeftForAnotherCellIsStoredAndARejectedOneShowsTheStoredValue)
{
    setVariants({u"потери"_s, u"очистка"_s}, {75, 80});
    openCard();
    QWidget *editor = startEdit(losses(), 1, 2);
    ASSERT_NE(editor, nullptr);
    cattest::typeText(editor, u"77"_s);
    // Enter is never pressed. The click on another cell ends the edit, and it has to store the
    // text instead of dropping it.
    QTest::mouseClick(losses()->viewport(), Qt::LeftButton, {}, cellCenter(losses(), 2, 1));
    EXPECT_FALSE(losses()->isEditing());
    EXPECT_DOUBLE_EQ(stored().value(u"Потери1"_s).toDouble(), 77);
    EXPECT_EQ(losses()->cellText(1, 2), u"77"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    typeIntoCell(losses(), 2, 2, u","_s); // the box takes it, but it is no number
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.lastText(), u"Введено неверное число"_s);
    // A rejected entry is replaced by the stored value in its two-decimal form, unlike the
    // accepted "77" above, which stays as typed.
    EXPECT_EQ(losses()->cellText(2, 2), u"80,00"_s);
    EXPECT_DOUBLE_EQ(stored().value(u"Потери2"_s).toDouble(), 80);
}

} // namespace
