// The cursor over the record sets of the three connections: position mark, count, moves, find,
// fields, changes and their refusals.
#include "data/Cursor.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

// Drives the DB_ functions against a temporary data root and checks what a step leaves behind in
// the cursor, in the file and in the recorded dialogs. The current connection and its record set
// are state shared by all DB_ calls, so SetUp builds the connections anew before each test, and
// querySuppliers gives many tests the same five rows to start from. A test then moves, finds or
// changes through the cursor; changes are checked through DB_Field and through stored(), which
// asks the file with a statement of its own. A refusal shows as a false result, a message or both,
// so the number of messages is part of the expected result.
class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // State left by the previous test goes first, so the connections opened below are numbered
        // from a fresh start.
        testenv::resetProcess();
        root = std::make_unique<testenv::TempDataRoot>(7);
        root->openConnections();
        // Five suppliers, ID 1..5, names П1..П5; the third has a Null comment, the fourth an empty one.
        for (int i = 1; i <= 5; ++i) {
            // Gives comments к1, к2, Null, empty, к5: rows 3 and 4 differ only in Null against
            // empty text, which the find and Null tests depend on.
            const QVariant comment = i == 3 ? QVariant() : QVariant(i == 4 ? u""_s : u"к"_s + QString::number(i));
            root->exec(kConnMain, u"INSERT INTO dt101 (l1, l2) VALUES (?, ?)"_s, {u"П"_s + QString::number(i), comment});
        }
        // Drops whatever was recorded while the data was set up, so that a test can count its own
        // messages from zero.
        dialogs.clear();
    }
    // Members are destroyed in reverse order, which would take dialogs away before root. Resetting
    // root here closes the data root while the recorder still exists.
    void TearDown() override { root.reset(); }

    void querySuppliers()
    {
        // The query runs on the current connection, so the main one is selected first, whatever
        // the test had selected before.
        DB_Select(kConnMain);
        // A failed ASSERT returns from this helper alone; the calling test goes on and fails at
        // its own checks.
        ASSERT_TRUE(DB_Query(u"SELECT * FROM dt101 ORDER BY ID"_s));
    }
    // A value straight from the file, past the cursor.
    QVariant stored(const QString &sql, const QVariantList &binds = {})
    {
        // A separate statement on the main connection leaves the cursor's record set and position
        // untouched, so it can be called between any two cursor steps.
        QSqlQuery q(DB_Database(kConnMain));
        q.prepare(sql);
        // Values are bound by position, in the order of the question marks in the text.
        for (const QVariant &v : binds)
            q.addBindValue(v);
        // A failed statement and an empty result both give an invalid QVariant. The delete test
        // uses this to show that a row is gone.
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }
    // Without a current record the field is Null and this gives 0, a key none of the suppliers
    // has, so a lost position cannot pass for a real row.
    int currentId() { return DB_Field(u"ID"_s).toInt(); }

    std::unique_ptr<testenv::TempDataRoot> root;
    // Collects the dialogs in a list instead of showing them. Tests compare its size after a step,
    // and since the list grows until clear(), the expected numbers are running totals.
    platform::ScopedRecordingDialogs dialogs;
};

// The rest of the code addresses connections by the kConn constants, so the opening order has to
// yield exactly these numbers. A field known to belong to one base proves that the number leads to
// the right file.
TEST_F(CursorTest, StartUpOrderGivesFixedConnectionNumbers)
{
    EXPECT_EQ(DB_ConnectionCount(), 3);
    EXPECT_EQ(DB_CurrentConnection(), kConnBl);
    DB_Select(kConnProducts);
    EXPECT_TRUE(DB_HasField(u"Код"_s));
    DB_Select(kConnMain);
    EXPECT_TRUE(DB_HasField(u"ID_Sel"_s)); // delivery notes are the first source of the main file
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Opening a source without reading it must still make its columns known, since DB_HasField is
// asked before any query has run.
TEST_F(CursorTest, AnEmptyOpeningReadsNoRowYetKnowsTheFieldsAndNamesAMissingTable)
{
    const shell::AppState &st = shell::appState();
    // Forgets the three connections of SetUp. The main file is then opened first and must get the
    // number kConnMain; the final count of 1 covers this opening alone.
    DB_Init();
    ASSERT_TRUE(DB_OpenEmpty(st.mainBaseFile, u"dt101"_s));
    EXPECT_EQ(DB_CurrentConnection(), kConnMain);
    EXPECT_EQ(DB_RecordCount(), 0);
    EXPECT_TRUE(DB_HasField(u"l1"_s));
    // A real query on the same connection replaces the empty set, so the count goes from 0 to 5.
    querySuppliers();
    EXPECT_EQ(DB_RecordCount(), 5);

    EXPECT_FALSE(DB_OpenEmpty(st.prodBaseFile, u"нет_такой"_s));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"Не удалось открыть набор записей «нет_такой» в файле базы"_s))
        << dialogs.lastText().toStdString();
    // The failed opening must not leave a connection behind, or the next one opened would get a
    // shifted number.
    EXPECT_EQ(DB_ConnectionCount(), 1);
}

// DB_PositionMark counts from 0 and DB_Position from 1, so two steps from the first record give
// mark 2 and position 3. The mark is kept apart from the real position: the step moves update it,
// while DB_Move does not.
TEST_F(CursorTest, PositionMarkAndCountFollowTheMoves)
{
    querySuppliers();
    EXPECT_EQ(DB_PositionMark(), 0);
    EXPECT_EQ(DB_RecordCount(), 5);
    EXPECT_EQ(DB_Position(), 1);
    DB_MoveNext();
    DB_MoveNext();
    EXPECT_EQ(DB_PositionMark(), 2);
    EXPECT_EQ(DB_Position(), 3);
    EXPECT_EQ(currentId(), 3);
    DB_MoveLast();
    EXPECT_EQ(DB_PositionMark(), 4);
    DB_MoveFirst();
    EXPECT_EQ(DB_PositionMark(), 0);
    // DB_Move and DB_Select leave the mark alone.
    DB_Move(5, 1);
    // The current record is now the fifth, yet the mark still holds the 0 that DB_MoveFirst set.
    EXPECT_EQ(DB_PositionMark(), 0);
    DB_Select(kConnProducts);
    EXPECT_EQ(DB_PositionMark(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Mode 1 goes to record n counted from 1. Mode 0 moves n - 1 records from the current one: from
// record 2 with n = 3 it goes 2 on to record 4, and from record 5 with n = -3 it goes 4 back to
// record 1. That is why n = 1 stays in place.
TEST_F(CursorTest, MoveByAbsoluteAndRelativeMode)
{
    struct Case
    {
        int startAt; // 1-based record made current first
        int n;
        int mode;
        int expectedId;
    };
    const Case cases[] = {
        {1, 4, 0, 4}, // right after a query: the fourth record
        {1, 4, 1, 4}, {5, 4, 1, 4}, {2, 4, 1, 4}, // absolute from anywhere
        {2, 3, 0, 4}, // two records on from the second
        {5, -3, 0, 1}, // back four from the fifth
        {3, 1, 0, 3}, // zero records: stays
    };
    for (const Case &c : cases) {
        // Each case starts from a new query, so a position left by the case before cannot
        // influence it; the absolute move then sets the starting record.
        querySuppliers();
        DB_Move(c.startAt, 1);
        DB_Move(c.n, c.mode);
        // The suppliers are ordered by ID and numbered 1 to 5 without gaps, so the ID equals the
        // record's number in the set.
        EXPECT_EQ(currentId(), c.expectedId) << "from " << c.startAt << " Move(" << c.n << ", " << c.mode << ")";
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Absolute moves accept 1 to 5 here. Both 6 and 0 are refused with a message, and the record that
// was current stays current.
TEST_F(CursorTest, MoveOutsideTheSetIsReportedAndKeepsThePosition)
{
    querySuppliers();
    DB_Move(2, 1);
    DB_Move(6, 1);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.last().title, u"Себестой"_s);
    EXPECT_EQ(currentId(), 2);
    DB_Move(0, 1);
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(currentId(), 2);
    // A relative move past the end lands on EOF, as the engine's move does.
    DB_Move(10, 0);
    EXPECT_TRUE(DB_EOF());
    EXPECT_EQ(DB_AbsolutePosition(), -1);
}

// One step past either end is a legal state with no current record; a second step in the same
// direction is an error with a message. Stepping back from EOF returns to the last record, and
// forward from BOF to the first.
TEST_F(CursorTest, WalkingPastTheEndsGivesEofAndBof)
{
    querySuppliers();
    EXPECT_FALSE(DB_BOF());
    EXPECT_FALSE(DB_EOF());
    int seen = 0;
    // This is the usual walk over a set. It relies on the step from the last record reaching EOF
    // quietly, otherwise each complete walk would end in a dialog.
    while (!DB_EOF()) {
        ++seen;
        DB_MoveNext();
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(DB_AbsolutePosition(), -1);
    EXPECT_EQ(DB_PositionMark(), -1);
    // Reading a field at EOF gives Null without a message, as the check on the next line confirms.
    EXPECT_TRUE(DB_Field(u"ID"_s).isNull());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The count stays that of the set, whatever the mark says.
    EXPECT_EQ(DB_RecordCount(), 5);

    DB_MoveNext(); // beyond EOF: the engine's no-current-record error
    EXPECT_EQ(dialogs.messages.size(), 1);

    DB_MovePrevious();
    EXPECT_EQ(currentId(), 5);
    DB_MoveFirst();
    DB_MovePrevious();
    EXPECT_TRUE(DB_BOF());
    EXPECT_EQ(DB_PositionMark(), -1);
    DB_MoveNext();
    EXPECT_EQ(currentId(), 1);
    DB_MoveFirst();
    DB_MovePrevious();
    DB_MovePrevious(); // beyond BOF
    // The total is 2: one for the step beyond EOF earlier and one for the second step before the
    // first record. The four moves between them add nothing.
    EXPECT_EQ(dialogs.messages.size(), 2);
}

// An empty set is at BOF and EOF at once, with mark -1 and position 0. Going to the first or last
// record is quiet here, so callers may do it right after a query without testing the count.
TEST_F(CursorTest, EmptyResultCountsZeroAndMovesToFirstQuietly)
{
    querySuppliers();
    // No supplier has an ID above 100, so the query succeeds with no rows and replaces the
    // five-row set.
    ASSERT_TRUE(DB_Query(u"SELECT * FROM dt101 WHERE ID > ?"_s, {100}));
    EXPECT_EQ(DB_PositionMark(), -1);
    EXPECT_EQ(DB_RecordCount(), 0);
    // Asked twice on purpose: counting must not move or use up the set, so the second answer has
    // to equal the first.
    EXPECT_EQ(DB_RecordCount(), 0);
    EXPECT_EQ(DB_Position(), 0);
    EXPECT_TRUE(DB_BOF());
    EXPECT_TRUE(DB_EOF());
    DB_MoveFirst();
    DB_MoveLast();
    EXPECT_EQ(DB_PositionMark(), -1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(DB_Field(u"l1"_s).isNull());

    // Another connection's set keeps its own count.
    DB_Select(kConnBl);
    root->addRecipeBase(u"Супы"_s, u"tSoup"_s);
    ASSERT_TRUE(DB_Query(u"SELECT * FROM Base_ID"_s));
    EXPECT_EQ(DB_RecordCount(), 1);
}

// The descending order gives П5, П4, П3, П2, П1. The first row with ID below 4 is then ID 3 at
// zero-based position 2, whereas a search in key order would have stopped at ID 1.
TEST_F(CursorTest, FindPositionsOnTheFirstMatchInRecordSetOrder)
{
    DB_Select(kConnMain);
    ASSERT_TRUE(DB_Query(u"SELECT * FROM dt101 ORDER BY l1 DESC"_s));
    EXPECT_TRUE(DB_FindFirst(u"ID < ?"_s, {4}));
    EXPECT_FALSE(DB_NoMatch());
    EXPECT_EQ(currentId(), 3); // П3 comes before П2 and П1 in this order
    EXPECT_EQ(DB_AbsolutePosition(), 2);
    // IS NULL picks the third supplier, and the next search for '' picks the fourth, so Null and
    // empty text stay apart in criteria too.
    EXPECT_TRUE(DB_FindFirst(u"l1 = ? AND l2 IS NULL"_s, {u"П3"_s}));
    EXPECT_EQ(currentId(), 3);
    // Record 4 lies before the current record 3 in this order, so finding it shows that the search
    // starts from the top of the set and not from the current position.
    EXPECT_TRUE(DB_FindFirst(u"l2 = ''"_s));
    EXPECT_EQ(currentId(), 4);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A failed find gives up the old position. If record 2 stayed current, an edit by a caller that
// forgot to test DB_NoMatch would overwrite the wrong supplier.
TEST_F(CursorTest, FindWithoutMatchLeavesNoRecordToChange)
{
    querySuppliers();
    DB_Move(2, 1);
    EXPECT_FALSE(DB_FindFirst(u"l1 = ?"_s, {u"нет такого"_s}));
    EXPECT_TRUE(DB_NoMatch());
    EXPECT_TRUE(DB_EOF());
    EXPECT_EQ(DB_AbsolutePosition(), -1);
    EXPECT_TRUE(DB_Field(u"l1"_s).isNull());
    EXPECT_TRUE(dialogs.messages.isEmpty()); // callers test DB_NoMatch themselves

    // The edit that follows is refused once; nothing reaches the file.
    EXPECT_FALSE(DB_Edit());
    // After a refused DB_Edit the calls that belong to it fail silently, so the user sees one
    // message and not three. Without an attempted edit the same calls do report, as the misuse
    // test shows.
    EXPECT_FALSE(DB_SetField(u"l1"_s, u"испорчено"_s));
    EXPECT_FALSE(DB_Update());
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt101 WHERE l1 = ?"_s, {u"испорчено"_s}).toInt(), 0);
    // Supplier 2 was current before the search, which makes it the row a wrong write would have
    // hit.
    EXPECT_EQ(stored(u"SELECT l1 FROM dt101 WHERE ID = 2"_s).toString(), u"П2"_s);
}

// Unlike a search that finds nothing, criteria the engine cannot run are reported, with the
// engine's own words in the text. The cursor ends in the same no-match state.
TEST_F(CursorTest, FindWithBadCriteriaShowsTheEngineReason)
{
    querySuppliers();
    EXPECT_FALSE(DB_FindFirst(u"nosuchcolumn = 1"_s));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastText().contains(u"nosuchcolumn"_s)) << dialogs.lastText().toStdString();
    EXPECT_TRUE(DB_NoMatch());
    EXPECT_EQ(DB_AbsolutePosition(), -1);
}

// Walks the whole edit protocol: DB_Edit opens the change, DB_SetField collects values, DB_Update
// writes them and reads the record back. Two rows share KodProd 10 so that a write to the wrong
// one would show.
TEST_F(CursorTest, EditStoresAndRereadsTheRecord)
{
    DB_Select(kConnMain);
    root->exec(kConnMain, u"INSERT INTO dt102 (KodProd, ID_Sel, Price, Kol) VALUES (10, 1, 1, 1)"_s);
    root->exec(kConnMain, u"INSERT INTO dt102 (KodProd, ID_Sel, Price, Kol) VALUES (10, 2, 2, 2)"_s);
    ASSERT_TRUE(DB_Query(u"SELECT ID, Price, Kol, Date FROM dt102 WHERE KodProd = ? ORDER BY ID"_s, {10}));
    DB_MoveNext();
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"Price"_s, u"12.5"_s)); // the column's type makes it a number
    // The query names the column Date; setting it as date checks that writing ignores case as
    // reading does.
    ASSERT_TRUE(DB_SetField(u"date"_s, u"01.02.2024"_s));
    EXPECT_EQ(DB_Field(u"Price"_s).toString(), u"12.5"_s); // the pending value
    ASSERT_TRUE(DB_Update());
    EXPECT_EQ(DB_Position(), 2);
    // The value was set as text, so a Double here can only come from rereading the row after the
    // column converted it.
    EXPECT_EQ(DB_Field(u"Price"_s).typeId(), QMetaType::Double); // read back as stored
    EXPECT_DOUBLE_EQ(DB_Field(u"Price"_s).toDouble(), 12.5);
    EXPECT_EQ(DB_Field(u"Date"_s).toString(), u"01.02.2024"_s);
    EXPECT_DOUBLE_EQ(stored(u"SELECT Price FROM dt102 WHERE ID = 2"_s).toDouble(), 12.5);
    // The first row keeps its price, which shows that the update was limited to the current
    // record.
    EXPECT_DOUBLE_EQ(stored(u"SELECT Price FROM dt102 WHERE ID = 1"_s).toDouble(), 1.0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The new record goes to the end of the set and becomes current, although the cursor stood on
// record 2 when it was begun. Until DB_Update its unset fields read as Null, not as the values of
// that old record.
TEST_F(CursorTest, AddNewAppendsTheStoredRecordAsCurrent)
{
    querySuppliers();
    DB_Move(2, 1);
    ASSERT_TRUE(DB_AddNew());
    EXPECT_TRUE(DB_Field(u"l1"_s).isNull());
    ASSERT_TRUE(DB_SetField(u"l1"_s, u"Новый"_s));
    ASSERT_TRUE(DB_Update());
    EXPECT_EQ(DB_RecordCount(), 6);
    EXPECT_EQ(DB_Position(), 6);
    EXPECT_EQ(DB_LastInsertId(), 6);
    EXPECT_EQ(currentId(), 6); // the key the table gave it
    EXPECT_EQ(DB_Field(u"l1"_s).toString(), u"Новый"_s);
    EXPECT_TRUE(DB_Field(u"l2"_s).isNull());
    EXPECT_EQ(stored(u"SELECT l1 FROM dt101 WHERE ID = 6"_s).toString(), u"Новый"_s);

    // An empty record, as the suppliers window adds them.
    ASSERT_TRUE(DB_AddNew());
    // No field was set, so the insert has to work with no values at all and still produce a key.
    ASSERT_TRUE(DB_Update());
    EXPECT_EQ(currentId(), 7);
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt101"_s).toInt(), 7);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// With supplier 5 gone the highest key left is 4. A key that just takes the next free number would
// be 5 again and could attach old references to the new supplier; the expected 6 shows that used
// numbers are remembered.
TEST_F(CursorTest, AutoKeyIsNotReusedAfterDelete)
{
    querySuppliers();
    DB_MoveLast();
    ASSERT_TRUE(DB_Delete());
    ASSERT_TRUE(DB_AddNew());
    ASSERT_TRUE(DB_Update());
    EXPECT_EQ(DB_LastInsertId(), 6);
}

// After a delete the cursor stands in the gap: no record is current, but the place is remembered,
// so DB_MoveNext goes from deleted record 2 to ID 3 and skips nothing.
TEST_F(CursorTest, DeleteLeavesNoCurrentRecordUntilAMove)
{
    querySuppliers();
    DB_Move(2, 1);
    ASSERT_TRUE(DB_Delete());
    EXPECT_EQ(DB_RecordCount(), 4);
    EXPECT_EQ(DB_AbsolutePosition(), -1);
    EXPECT_TRUE(DB_Field(u"ID"_s).isNull());
    // Were the next row to become current by itself, a second DB_Delete would silently remove
    // supplier 3.
    EXPECT_FALSE(DB_Delete()); // nothing current: not the next row
    EXPECT_EQ(dialogs.messages.size(), 1);
    DB_MoveNext();
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt101"_s).toInt(), 4);
    EXPECT_FALSE(stored(u"SELECT 1 FROM dt101 WHERE ID = 2"_s).isValid());

    // Deleting every record in a walk.
    DB_MoveFirst();
    // The loop ends because each pass removes one record and the move leads to the next one or to
    // EOF. A delete that moved on by itself would make this walk leave out every second record.
    while (!DB_EOF()) {
        ASSERT_TRUE(DB_Delete());
        DB_MoveNext();
    }
    EXPECT_EQ(DB_RecordCount(), 0);
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt101"_s).toInt(), 0);
}

// SQLite folds case for ASCII letters only, so Cyrillic names such as имя and ИМЯ have to be
// matched to Имя by the cursor. The name is still compared whole: Имя and Имя2 are different
// fields with different values here.
TEST_F(CursorTest, FieldNamesIgnoreCaseCyrillicIncluded)
{
    root->exec(kConnProducts, u"INSERT INTO dt010 (Код, Имя, Имя2, Out, Потери3) VALUES (1, 'Мука', 'Мука пшеничная', 100, 95)"_s);
    DB_Select(kConnProducts);
    ASSERT_TRUE(DB_Query(u"SELECT * FROM dt010"_s));
    const struct
    {
        const char16_t *name;
        QVariant value;
    } cases[] = {
        {u"Имя", u"Мука"_s},   {u"имя", u"Мука"_s},  {u"ИМЯ", u"Мука"_s},         {u"имя2", u"Мука пшеничная"_s},
        {u"код", 1},            {u"OUT", 100.0},     {u"потери3", 95.0},           {u"dt010.Имя", u"Мука"_s},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_TRUE(DB_HasField(name)) << name.toStdString();
        EXPECT_EQ(DB_Field(name), c.value) << name.toStdString();
    }
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"имя"_s, u"Мука в/с"_s));
    ASSERT_TRUE(DB_Update());
    EXPECT_EQ(DB_Field(u"Имя"_s).toString(), u"Мука в/с"_s);
    // Asking whether a field exists is quiet, while reading a missing field is an error: the
    // message list is still empty after this call and holds one entry after DB_Field.
    EXPECT_FALSE(DB_HasField(u"Имя3"_s));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    DB_Field(u"Имя3"_s);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// Null arrives as an invalid QVariant and empty text as a valid empty string. Code that writes a
// value back must keep the two apart, since the queries test for them separately.
TEST_F(CursorTest, NullIsDistinctFromEmptyText)
{
    querySuppliers();
    DB_Move(3, 1);
    EXPECT_TRUE(DB_Field(u"l2"_s).isNull());
    EXPECT_FALSE(DB_Field(u"l2"_s).isValid());
    DB_Move(4, 1);
    EXPECT_FALSE(DB_Field(u"l2"_s).isNull());
    EXPECT_EQ(DB_Field(u"l2"_s).toString(), u""_s);
    // Storing Null.
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"l2"_s, QVariant()));
    ASSERT_TRUE(DB_Update());
    EXPECT_TRUE(DB_Field(u"l2"_s).isNull());
    // The third supplier had Null from the start and the fourth has just received it, which makes
    // 2.
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt101 WHERE l2 IS NULL"_s).toInt(), 2);
}

// Both tables have an ID column, so SELECT * returns two. The table prefix tells them apart, 1
// from dt102 and 9 from dt105, and ignores case like the rest of the name. Reading and searching
// work on a join; changing does not, because a row has no single table to be written to.
TEST_F(CursorTest, JoinFieldsCarryTheirTableAndRefuseChanges)
{
    root->exec(kConnMain, u"INSERT INTO dt105 (ID, Pref, Koef) VALUES (9, 'кг', 1000)"_s);
    root->exec(kConnMain, u"INSERT INTO dt102 (KodProd, ID_Sel, Price, EdI) VALUES (10, 1, 80, 9)"_s);
    DB_Select(kConnMain);
    ASSERT_TRUE(DB_Query(u"SELECT * FROM dt102 INNER JOIN dt105 ON dt102.EdI = dt105.ID WHERE dt102.KodProd = ?"_s, {10}));
    EXPECT_EQ(DB_RecordCount(), 1);
    EXPECT_EQ(DB_Field(u"dt102.ID"_s).toInt(), 1);
    EXPECT_EQ(DB_Field(u"DT105.id"_s).toInt(), 9);
    EXPECT_EQ(DB_Field(u"Pref"_s).toString(), u"кг"_s);
    EXPECT_TRUE(DB_FindFirst(u"Koef = ?"_s, {1000}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    EXPECT_FALSE(DB_Edit());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastText().contains(u"нескольк"_s)) << dialogs.lastText().toStdString();
    EXPECT_FALSE(DB_SetField(u"Price"_s, 1));
    EXPECT_FALSE(DB_Update());
    // Still 1, as the two calls after the refused edit add nothing. DB_AddNew and DB_Delete are
    // requests of their own and bring the total to 3.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(DB_AddNew());
    EXPECT_FALSE(DB_Delete());
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_DOUBLE_EQ(stored(u"SELECT Price FROM dt102"_s).toDouble(), 80.0);
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt102"_s).toInt(), 1);
}

// A set can be changed when each of its rows stands for one row of one table. Aggregates,
// DISTINCT, GROUP BY, UNION and a second table in FROM break that; an alias, quoted names, or a
// second table inside a subquery do not.
TEST_F(CursorTest, OnlyOneTableSetsAreUpdatable)
{
    // The values let the row pass the filters of the updatable cases: ID_Real is 2, and ID_Sel 0
    // equals ID - 1 for supplier 1. An empty set would be refused for want of a current record and
    // prove nothing about the query.
    root->exec(kConnMain, u"INSERT INTO dt102 (KodProd, ID_Sel, ID_Real, Nac) VALUES (10, 0, 2, 5)"_s);
    const struct
    {
        QString sql;
        bool updatable;
    } cases[] = {
        {u"dt102"_s, true},
        {u"SELECT * FROM dt102"_s, true},
        {u"select Nac, ID from \"dt102\" where KodProd = 10 order by ID"_s, true},
        {u"SELECT p.* FROM dt102 AS p WHERE p.ID_Real = 2"_s, true},
        {u"SELECT * FROM dt102 WHERE ID_Sel IN (SELECT ID - 1 FROM dt101)"_s, true},
        {u"SELECT Max(KodProd) FROM dt102"_s, false},
        {u"SELECT DISTINCT KodProd FROM dt102"_s, false},
        {u"SELECT KodProd FROM dt102 GROUP BY KodProd"_s, false},
        {u"SELECT * FROM dt102, dt101"_s, false},
        {u"SELECT * FROM dt102 LEFT JOIN dt101 ON dt101.ID = dt102.ID_Sel"_s, false},
        {u"SELECT KodProd FROM dt102 UNION SELECT ID FROM dt101"_s, false},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        DB_Select(kConnMain);
        ASSERT_TRUE(DB_Query(c.sql)) << c.sql.toStdString();
        EXPECT_EQ(DB_Edit(), c.updatable) << c.sql.toStdString();
        // Ends the edit that may have been opened, so the next case starts clean. It has to be
        // quiet, since the updatable cases expect no message at all.
        DB_CancelUpdate();
        EXPECT_EQ(dialogs.messages.isEmpty(), c.updatable) << c.sql.toStdString();
    }
}

// A line comment swallows what is joined to it on the same line, and a semicolon ends the
// statement. Criteria and query text may hold either, so anything the cursor builds around them
// has to allow for it.
TEST_F(CursorTest, QueryTextWithCommentAndSemicolonStaysEditable)
{
    DB_Select(kConnMain);
    ASSERT_TRUE(DB_Query(u"SELECT ID, l1 FROM dt101 -- поставщики\nWHERE ID >= ? ;"_s, {2}));
    // IDs 2 to 5 pass the filter, so the semicolon after the bound value did no harm.
    EXPECT_EQ(DB_RecordCount(), 4);
    ASSERT_TRUE(DB_FindFirst(u"l1 = ? -- по имени"_s, {u"П4"_s}));
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"l1"_s, u"П4+"_s));
    ASSERT_TRUE(DB_Update());
    EXPECT_EQ(DB_Field(u"l1"_s).toString(), u"П4+"_s);
    EXPECT_EQ(currentId(), 4);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
}

// A computed column without a name is reached as Expr1000, so code written for that name keeps
// working. A column that is really called Expr1000 gives the same answer, here 17 as the largest
// of 4, 17 and 9.
TEST_F(CursorTest, ComputedColumnAnswersToTheOldEngineName)
{
    root->exec(kConnProducts, u"INSERT INTO dt010 (Код) VALUES (4), (17), (9)"_s);
    DB_Select(kConnProducts);
    ASSERT_TRUE(DB_Query(u"SELECT Max(Код) FROM dt010"_s));
    EXPECT_EQ(DB_Field(u"Expr1000"_s).toInt(), 17);
    ASSERT_TRUE(DB_Query(u"SELECT Max(Код) AS Expr1000 FROM dt010"_s));
    EXPECT_EQ(DB_Field(u"Expr1000"_s).toInt(), 17);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The key conflict makes the engine refuse the whole statement, so the name set in the same edit
// is lost with it. Afterwards the record shows its stored values again, not the pending ones.
TEST_F(CursorTest, EngineFailureOnUpdateLeavesDataAndRecordAsTheyWere)
{
    querySuppliers();
    DB_Move(2, 1);
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"ID"_s, 3)); // taken by another row
    ASSERT_TRUE(DB_SetField(u"l1"_s, u"Другой"_s));
    EXPECT_FALSE(DB_Update());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastText().contains(u"UNIQUE"_s, Qt::CaseInsensitive)) << dialogs.lastText().toStdString();
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(DB_Field(u"l1"_s).toString(), u"П2"_s);
    EXPECT_EQ(stored(u"SELECT l1 FROM dt101 WHERE ID = 2"_s).toString(), u"П2"_s);
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt101"_s).toInt(), 5);
}

// The cursor finds the row to write by its key. After the change from 2 to 40 it has to go on with
// 40: a second edit that still looked for 2 would find no row.
TEST_F(CursorTest, ChangingTheKeyKeepsTheRecordReachable)
{
    querySuppliers();
    DB_Move(2, 1);
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"ID"_s, 40));
    ASSERT_TRUE(DB_Update());
    EXPECT_EQ(currentId(), 40);
    EXPECT_EQ(DB_Field(u"l1"_s).toString(), u"П2"_s);
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"l1"_s, u"П40"_s));
    ASSERT_TRUE(DB_Update());
    EXPECT_EQ(stored(u"SELECT l1 FROM dt101 WHERE ID = 40"_s).toString(), u"П40"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The row is removed by a direct statement, so the cursor still holds its copy and DB_Edit
// succeeds. The loss shows when DB_Update finds no row to change, and it must be reported, not
// taken for a successful save.
TEST_F(CursorTest, EditOfARowDeletedMeanwhileIsReported)
{
    querySuppliers();
    DB_Move(2, 1);
    root->exec(kConnMain, u"DELETE FROM dt101 WHERE ID = 2"_s);
    ASSERT_TRUE(DB_Edit());
    ASSERT_TRUE(DB_SetField(u"l1"_s, u"X"_s));
    EXPECT_FALSE(DB_Update());
    EXPECT_EQ(dialogs.messages.size(), 1);
    // Four rows remain, so the failed update did not put the deleted supplier back.
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt101"_s).toInt(), 4);
}

// Setting a field and updating without an open edit are reported separately, as is an unknown
// field name, which makes 3. The unknown name does not end the edit: the next DB_SetField still
// succeeds.
TEST_F(CursorTest, MisuseOfTheEditProtocolIsReported)
{
    querySuppliers();
    EXPECT_FALSE(DB_SetField(u"l1"_s, u"X"_s)); // no edit started
    EXPECT_FALSE(DB_Update());
    ASSERT_TRUE(DB_Edit());
    EXPECT_FALSE(DB_SetField(u"nosuch"_s, 1));
    EXPECT_EQ(dialogs.messages.size(), 3);
    // A move drops the unstored change.
    ASSERT_TRUE(DB_SetField(u"l1"_s, u"X"_s));
    DB_MoveNext();
    EXPECT_FALSE(DB_Update());
    EXPECT_EQ(stored(u"SELECT count(*) FROM dt101 WHERE l1 = 'X'"_s).toInt(), 0);
}

// The new set replaces the old one only once its query has succeeded. A mistake in a query
// therefore costs neither the rows nor the position the user was on.
TEST_F(CursorTest, FailedQueryKeepsThePreviousRecordSet)
{
    querySuppliers();
    DB_Move(3, 1);
    EXPECT_FALSE(DB_Query(u"SELECT * FROM nosuchtable"_s));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastText().contains(u"nosuchtable"_s));
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(DB_RecordCount(), 5);
}

// Selecting a number that was never opened leaves no connection current, shown as 0. Later calls
// return harmless defaults, with -1 as position to tell this from the 0 of an empty set.
TEST_F(CursorTest, UnknownConnectionIsReported)
{
    DB_Select(9);
    EXPECT_EQ(DB_CurrentConnection(), 0);
    EXPECT_FALSE(DB_Query(u"SELECT 1"_s));
    EXPECT_EQ(DB_RecordCount(), 0);
    EXPECT_EQ(DB_Position(), -1);
    DB_MoveFirst();
    EXPECT_TRUE(DB_Field(u"ID"_s).isNull());
    EXPECT_EQ(dialogs.messages.size(), 5);
    for (const auto &m : dialogs.messages)
        EXPECT_EQ(m.text, u"Нет такого подключения к базе"_s);
}

// DB_Execute returns the number of rows changed, here 2 for suppliers 4 and 5, and -1 on failure,
// so 0 stays free to mean that nothing matched.
TEST_F(CursorTest, ExecuteLeavesTheRecordSetAlone)
{
    querySuppliers();
    DB_Move(2, 1);
    EXPECT_EQ(DB_Execute(u"UPDATE dt101 SET l2 = ? WHERE ID > ?"_s, {u"z"_s, 3}), 2);
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(DB_PositionMark(), 0);
    EXPECT_EQ(DB_Execute(u"DELETE FROM nosuch"_s), -1);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// Running the same query again keeps the rows read before only while the file is unchanged; the
// repeated query still starts on the first record with nothing pending, and sees every change:
// through the record set, through a statement on the same connection, from another connection.
TEST_F(CursorTest, RepeatedQuerySeesEveryChangeAndStartsAfresh)
{
    querySuppliers();
    DB_MoveLast();
    ASSERT_TRUE(DB_Edit());
    // Left pending on the last record, this value must vanish with the repeated query, even though
    // the rows themselves may be kept.
    DB_SetField(u"l1"_s, u"не сохранено"_s);
    querySuppliers();
    EXPECT_EQ(DB_PositionMark(), 0);
    EXPECT_EQ(currentId(), 1);
    EXPECT_FALSE(DB_Update()); // the edit before the query was dropped
    DB_MoveLast();
    EXPECT_EQ(DB_Field(u"l1"_s).toString(), u"П5"_s);

    DB_Execute(u"UPDATE dt101 SET l1 = ? WHERE ID = 5"_s, {u"тем же подключением"_s});
    querySuppliers();
    DB_MoveLast();
    EXPECT_EQ(DB_Field(u"l1"_s).toString(), u"тем же подключением"_s);

    {
        // A connection of its own, known to Qt by a separate name, makes the engine see the insert
        // as coming from outside.
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"cursor-test-other"_s);
        other.setDatabaseName(root->dbPath(shell::appState().mainBaseFile));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(u"INSERT INTO dt101 (l1) VALUES ('другим подключением')"_s));
        q.finish();
        other.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery of a connection alive when it is removed, hence the
    // block above, which ends both first.
    QSqlDatabase::removeDatabase(u"cursor-test-other"_s);
    querySuppliers();
    EXPECT_EQ(DB_RecordCount(), 6);
    DB_MoveLast();
    EXPECT_EQ(DB_Field(u"l1"_s).toString(), u"другим подключением"_s);

    // Other values for the same text are another query.
    DB_Select(kConnMain);
    // The insert above made supplier 6, so above 4 there are two rows, 5 and 6. Above 1 there are
    // five, and rows kept by query text alone would wrongly give two again.
    ASSERT_TRUE(DB_Query(u"SELECT * FROM dt101 WHERE ID > ?"_s, {4}));
    EXPECT_EQ(DB_RecordCount(), 2);
    ASSERT_TRUE(DB_Query(u"SELECT * FROM dt101 WHERE ID > ?"_s, {1}));
    EXPECT_EQ(DB_RecordCount(), 5);
    EXPECT_EQ(dialogs.messages.size(), 1); // the refused DB_Update
}

// The lookup runs through the cursor: it selects the recipe base connection and leaves it current
// with Base_ID as its set. Callers that need another connection have to select it again
// afterwards.
TEST_F(CursorTest, BaseNameByRecipeTable)
{
    root->addRecipeBase(u"Супы"_s, u"tSoup"_s);
    root->addRecipeBase(u"Салаты"_s, u"tSalad"_s);
    // A base without a table name must not be found by an empty lookup, which the QString() case
    // below checks.
    root->exec(kConnBl, u"INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Пустая', NULL)"_s);
    DB_Select(kConnMain);
    EXPECT_EQ(GetBaseName(u"tSalad"_s), u"Салаты"_s);
    EXPECT_EQ(DB_CurrentConnection(), kConnBl);
    EXPECT_TRUE(DB_HasField(u"BD_Table"_s));
    EXPECT_EQ(GetBaseName(u"tsalad"_s), QString()); // exact names only
    EXPECT_EQ(GetBaseName(u"нет"_s), QString());
    EXPECT_EQ(GetBaseName(QString()), QString());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
