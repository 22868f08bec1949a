/*
 * Checks a database, its table cursors and the controls bound to them against a temporary file on
 * disk. A test puts rows into the file through TempStore, opens the database and the timetable
 * with openTimetable(), acts on the table, and then looks at the visible rows, the current row and
 * the table's state. Where a write matters, the test also asks the file by SQL, because a table
 * could show a change it never wrote. The tests of failed opening use the database alone, with
 * password answers queued in the dialogs beforehand.
 */
#include "DataLink.h"
#include "DataSource.h"
#include "Database.h"
#include "Errors.h"
#include "FakeDialogs.h"
#include "Table.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The store as the main window holds it, on a temporary file.
class StoreTest : public ::testing::Test {
protected:
    // The file name and password must be set before Open(), and the database must be open before
    // the table. First() comes after the index is chosen, so a test starts on the first row in
    // week order. tblSETINGAN stays closed; a test that needs it opens it itself.
    void openTimetable() {
        db.SetDatabaseFileName(store.path());
        db.SetPassword(TempStore::password());
        db.Open();
        tblJADUAL.Open();
        tblJADUAL.SetIndexName(QStringLiteral("iWeek"));
        tblJADUAL.First();
    }

    // Reads the visible rows by number through DisplayText() and does not move the cursor, so a
    // test can call this and still check the current row afterwards with activity().
    QStringList activities() {
        QStringList result;
        for (int i = 0; i < tblJADUAL.RecordCount(); ++i) {
            result << tblJADUAL.DisplayText(i, tblJADUAL.FieldByName(QStringLiteral("Activity")).Index());
        }
        return result;
    }

    // The current row's text. It is empty when the selection has no row and on a freshly inserted
    // row, so an empty result does not tell these two apart.
    QString activity() { return tblJADUAL.FieldByName(QStringLiteral("Activity")).AsString(); }

    // The text goes in before filtering is switched on, so a refused text throws before
    // SetFiltered() is reached. Switching filtering on also puts the cursor on the first admitted
    // row, even if it was on already.
    void setFilter(const QString& text) {
        tblJADUAL.SetFilter(text);
        tblJADUAL.SetFiltered(true);
    }

    // The order of these members matters. They are destroyed in reverse, so the tables go before
    // the database they refer to, and the database goes before the dialogs, the formats and the
    // temporary file.
    TempStore store;
    FakeDialogs dialogs;
    FormatSettings formats;
    Database db{QStringLiteral("dbVesmora"), formats, &dialogs};
    Table tblJADUAL{db, QStringLiteral("tblJADUAL"), QStringLiteral("jadual")};
    Table tblSETINGAN{db, QStringLiteral("tblSETINGAN"), QStringLiteral("setingan")};
};

// One filter text with the activities it should leave visible, listed in the order of the iWeek
// index and not in the order the rows were added.
struct FilterCase {
    const char* filter;
    QStringList admitted;
};

class FilterTest : public StoreTest, public ::testing::WithParamInterface<FilterCase> {};

// The days differ in length and in case, so one set of rows tells apart an exact match, a match by
// beginning and a match that ignores case.
TEST_P(FilterTest, AdmitsTheRowsItNames) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("code"));
    store.addSession(QStringLiteral("MONDAY"), QStringLiteral("09:00:00"), QStringLiteral("long"));
    store.addSession(QStringLiteral("mon"), QStringLiteral("10:00:00"), QStringLiteral("lower"));
    store.addSession(QStringLiteral("TUE"), QStringLiteral("11:00:00"), QStringLiteral("tuesday"));
    openTimetable();
    setFilter(QString::fromUtf8(GetParam().filter));
    EXPECT_EQ(activities(), GetParam().admitted);
}

// Without a star the value must match whole: MON does not admit MONDAY. With a trailing star it
// matches beginnings, so MON* admits both. The field name may be in any case but the value may
// not, so theday = 'mon' finds the row "lower" and M* leaves it out. Either kind of quote works.
// An empty text admits the four rows, with the codes that are no weekday, MONDAY and mon, after
// TUE.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTest,
    ::testing::Values(FilterCase{"TheDay=\"MON\"", {QStringLiteral("code")}},
                      FilterCase{"TheDay=\"MON*\"", {QStringLiteral("code"), QStringLiteral("long")}},
                      FilterCase{"TheDay='MON'", {QStringLiteral("code")}},
                      FilterCase{"theday = 'mon'", {QStringLiteral("lower")}},
                      FilterCase{"TheDay=\"M*\"", {QStringLiteral("code"), QStringLiteral("long")}},
                      FilterCase{"TheDay=\"W\"", {}},
                      FilterCase{"",
                                 {QStringLiteral("code"), QStringLiteral("tuesday"), QStringLiteral("long"),
                                  QStringLiteral("lower")}}));

// A filter that works is set first and shows just "b". If a refused text cleared it, "a" would
// appear as well; if its MON part were applied, "a" would replace "b".
TEST_F(StoreTest, MalformedFilterIsRefusedNamingTheTextAndChangesNothing) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("a"));
    store.addSession(QStringLiteral("TUE"), QStringLiteral("08:00:00"), QStringLiteral("b"));
    openTimetable();
    setFilter(QStringLiteral("TheDay=\"TUE\""));
    // In turn: a value without quotes, a quote left open, more text after the closing quote, and a
    // value with no field name.
    for (const QString& text : {QStringLiteral("TheDay=MON"), QStringLiteral("TheDay=\"MON"),
                                QStringLiteral("TheDay=\"MON\" OR 1=1"), QStringLiteral("=\"MON\"")}) {
        // The message is checked as well as the type, so the exception is caught by hand.
        // ADD_FAILURE() is reached when nothing was thrown, and the loop goes on to the next text.
        try {
            tblJADUAL.SetFilter(text);
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(text)) << error.message().toStdString();
        }
        EXPECT_EQ(tblJADUAL.Filter(), QStringLiteral("TheDay=\"TUE\""));
        EXPECT_EQ(activities(), QStringList{QStringLiteral("b")});
    }
    // This text is well formed, but its field is not in the table; SetFilter() itself refuses it,
    // without waiting for filtering to be switched on.
    EXPECT_THROW(tblJADUAL.SetFilter(QStringLiteral("NoSuchField=\"x\"")), DatabaseError);
}

// The text and the switch are separate states. Setting the text alone leaves both rows visible,
// and switching filtering off brings back the hidden row.
TEST_F(StoreTest, FilterTakesEffectOnlyWhileFilteringIsOn) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("a"));
    store.addSession(QStringLiteral("TUE"), QStringLiteral("08:00:00"), QStringLiteral("b"));
    openTimetable();
    tblJADUAL.SetFilter(QStringLiteral("TheDay=\"TUE\""));
    EXPECT_EQ(activities(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    tblJADUAL.SetFiltered(true);
    EXPECT_EQ(activities(), QStringList{QStringLiteral("b")});
    tblJADUAL.SetFiltered(false);
    EXPECT_EQ(activities(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// Sorting the day codes as text would put SUN before TUE; the index puts it last. Within Monday
// the row without a start comes first, then the two at 07:30 in the order they were added, then
// 13:00.
TEST_F(StoreTest, WeekIndexOrdersDaysFromMondayAndStartsAscending) {
    store.addSession(QStringLiteral("TUE"), QStringLiteral("07:00:00"), QStringLiteral("tue 7"));
    store.addSession(QStringLiteral("MON"), QStringLiteral("13:00:00"), QStringLiteral("mon 13"));
    store.addSession(QStringLiteral("SUN"), QStringLiteral("09:00:00"), QStringLiteral("sun 9"));
    store.addSession(QStringLiteral("MON"), QStringLiteral("07:30:00"), QStringLiteral("mon 7:30"));
    store.addSession(QStringLiteral("MON"), QStringLiteral("07:30:00"), QStringLiteral("mon 7:30 second"));
    store.addSession(QStringLiteral("MON"), QString(), QStringLiteral("mon no start"));
    openTimetable();
    EXPECT_EQ(activities(), (QStringList{QStringLiteral("mon no start"), QStringLiteral("mon 7:30"),
                                         QStringLiteral("mon 7:30 second"), QStringLiteral("mon 13"),
                                         QStringLiteral("tue 7"), QStringLiteral("sun 9")}));
}

// Standing on the last row is not yet the end. Eof() turns true when Next() finds no further row,
// and the cursor then stays on the last one, so a loop that tests Eof() after each Next() still
// sees that row.
TEST_F(StoreTest, CursorStopsAtBothEndsAndEofIsSetOnlyByAFailedNext) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("first"));
    store.addSession(QStringLiteral("MON"), QStringLiteral("09:00:00"), QStringLiteral("last"));
    openTimetable();
    setFilter(QStringLiteral("TheDay=\"MON\""));
    EXPECT_FALSE(tblJADUAL.Eof());
    tblJADUAL.Next();
    EXPECT_EQ(activity(), QStringLiteral("last"));
    EXPECT_FALSE(tblJADUAL.Eof());
    tblJADUAL.Next();
    EXPECT_EQ(activity(), QStringLiteral("last"));
    EXPECT_TRUE(tblJADUAL.Eof());
    // This step back clears Eof() and already lands on the first row. The two calls of Prior()
    // that follow have nowhere to go and leave the cursor there.
    tblJADUAL.Prior();
    EXPECT_FALSE(tblJADUAL.Eof());
    tblJADUAL.Prior();
    tblJADUAL.Prior();
    EXPECT_EQ(activity(), QStringLiteral("first"));
    tblJADUAL.Last();
    EXPECT_EQ(activity(), QStringLiteral("last"));
    EXPECT_FALSE(tblJADUAL.Eof());

    // With nothing admitted, Eof() is true at once, without a Next(), and reading a field gives an
    // empty text instead of an error.
    setFilter(QStringLiteral("TheDay=\"SAT\""));
    EXPECT_TRUE(tblJADUAL.Eof());
    EXPECT_EQ(activity(), QString());
    EXPECT_EQ(tblJADUAL.FieldByName(QStringLiteral("SesStart")).AsString(), QString());
}

TEST_F(StoreTest, SwitchingFilteringOnAgainReturnsToTheFirstRow) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("first"));
    store.addSession(QStringLiteral("MON"), QStringLiteral("09:00:00"), QStringLiteral("second"));
    openTimetable();
    setFilter(QStringLiteral("TheDay=\"MON\""));
    tblJADUAL.Next();
    ASSERT_EQ(activity(), QStringLiteral("second"));
    // Filtering is already on here, so this shows that setting the same value again is not
    // ignored: it takes the cursor back from the second row to the first.
    tblJADUAL.SetFiltered(true);
    EXPECT_EQ(activity(), QStringLiteral("first"));
}

// A change of filter moves away from the current row, so it has to settle an open edit first. The
// three parts are an edit with a change, an edit without one, and an untouched insert.
TEST_F(StoreTest, PendingChangeIsPostedWhenChangedAndCancelledOtherwise) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("before"));
    store.addSession(QStringLiteral("TUE"), QStringLiteral("08:00:00"), QStringLiteral("tuesday"));
    openTimetable();
    setFilter(QStringLiteral("TheDay=\"MON\""));

    tblJADUAL.Edit();
    tblJADUAL.FieldByName(QStringLiteral("Activity")).SetAsString(QStringLiteral("after"));
    setFilter(QStringLiteral("TheDay=\"TUE\""));
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Browse);
    EXPECT_EQ(activity(), QStringLiteral("tuesday"));
    // The edited Monday row is no longer in the filtered view, so the file is asked for it
    // directly.
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT Activity FROM jadual WHERE TheDay = 'MON'")).toString(),
              QStringLiteral("after"));

    tblJADUAL.Edit();
    tblJADUAL.SetFiltered(false);
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Browse);

    // An inserted row nobody typed into is dropped, not written.
    tblJADUAL.Insert();
    // Leaving the untouched new row must not store an empty session: the count stays at the two
    // rows added at the start.
    tblJADUAL.Next();
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT count(*) FROM jadual")).toInt(), 2);
}

// Next() and Refresh() each write the open edit without a call of Post(). Refresh() also keeps the
// cursor on the row it was on, here the second.
TEST_F(StoreTest, EveryMoveCompletesThePendingChange) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("a"));
    store.addSession(QStringLiteral("MON"), QStringLiteral("09:00:00"), QStringLiteral("b"));
    openTimetable();
    tblJADUAL.Edit();
    tblJADUAL.FieldByName(QStringLiteral("Activity")).SetAsString(QStringLiteral("a2"));
    tblJADUAL.Next();
    tblJADUAL.Edit();
    tblJADUAL.FieldByName(QStringLiteral("Activity")).SetAsString(QStringLiteral("b2"));
    tblJADUAL.Refresh();
    EXPECT_EQ(activities(), (QStringList{QStringLiteral("a2"), QStringLiteral("b2")}));
    EXPECT_EQ(activity(), QStringLiteral("b2"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT group_concat(Activity) FROM jadual")).toString(),
              QStringLiteral("a2,b2"));
}

TEST_F(StoreTest, InsertPostDeleteAndCancel) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("09:00:00"), QStringLiteral("nine"));
    openTimetable();
    setFilter(QStringLiteral("TheDay=\"MON\""));

    // The new row begins with empty fields; the filter does not fill in its day. TheDay therefore
    // has to be set to MON below, or the posted row would fall outside the view.
    tblJADUAL.Insert();
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Insert);
    EXPECT_EQ(activity(), QString());
    tblJADUAL.FieldByName(QStringLiteral("TheDay")).SetAsString(QStringLiteral("MON"));
    // Typed in the long time format, and stored as 24-hour text with two digits for the hour:
    // 7:15:00 AM becomes 07:15:00.
    tblJADUAL.FieldByName(QStringLiteral("SesStart")).SetAsString(QStringLiteral("7:15:00 AM"));
    tblJADUAL.FieldByName(QStringLiteral("Activity")).SetAsString(QStringLiteral("seven"));
    tblJADUAL.Post();
    // The posted row takes its place in index order and stays current.
    EXPECT_EQ(activities(), (QStringList{QStringLiteral("seven"), QStringLiteral("nine")}));
    EXPECT_EQ(activity(), QStringLiteral("seven"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT SesStart FROM jadual WHERE Activity = 'seven'")).toString(),
              QStringLiteral("07:15:00"));

    // Cancel() gives the field its posted value back and leaves the row in place.
    tblJADUAL.Edit();
    tblJADUAL.FieldByName(QStringLiteral("Activity")).SetAsString(QStringLiteral("dropped"));
    tblJADUAL.Cancel();
    EXPECT_EQ(activity(), QStringLiteral("seven"));

    // After the deletion the remaining row, "nine", becomes the current one, and it is the row the
    // next edit changes.
    tblJADUAL.Delete();
    EXPECT_EQ(activities(), QStringList{QStringLiteral("nine")});
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT count(*) FROM jadual")).toInt(), 1);

    // A row moved to another day by its edit leaves today's view.
    tblJADUAL.Edit();
    tblJADUAL.FieldByName(QStringLiteral("TheDay")).SetAsString(QStringLiteral("TUE"));
    tblJADUAL.Post();
    EXPECT_TRUE(tblJADUAL.IsEmpty());
    // Deleting with no current row is an error and is not passed over in silence.
    EXPECT_THROW(tblJADUAL.Delete(), DatabaseError);
}

// With no session in the file there is no row to edit, so Edit() starts a new one and the caller
// finds the table in Insert state.
TEST_F(StoreTest, EditOnAnEmptySelectionInserts) {
    openTimetable();
    tblJADUAL.Edit();
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Insert);
}

// Both writing a field and posting need Edit or Insert state. The message starts with the table's
// component name, which tells the reader which of several tables failed.
TEST_F(StoreTest, FieldsAreWrittenOnlyInEditOrInsertState) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("a"));
    openTimetable();
    try {
        tblJADUAL.FieldByName(QStringLiteral("Activity")).SetAsString(QStringLiteral("x"));
        ADD_FAILURE() << "written in browse state";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("tblJADUAL: Dataset not in edit or insert mode"));
    }
    EXPECT_THROW(tblJADUAL.Post(), DatabaseError);
    EXPECT_EQ(activity(), QStringLiteral("a"));
}

TEST_F(StoreTest, FieldsAreFoundWithoutRegardToCase) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("Assembly"));
    openTimetable();
    EXPECT_EQ(tblJADUAL.FieldByName(QStringLiteral("ACTIVITY")).AsString(), QStringLiteral("Assembly"));
    // The field keeps the spelling of its column, whatever case it was asked for in. In the error
    // below, the name is quoted as the caller wrote it.
    EXPECT_EQ(tblJADUAL.FieldByName(QStringLiteral("sesstart")).FieldName(), QStringLiteral("SesStart"));
    try {
        tblJADUAL.FieldByName(QStringLiteral("Colour"));
        ADD_FAILURE() << "found a field that does not exist";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("tblJADUAL: Field 'Colour' not found"));
    }
}

// The row without a start sorts first, so it is the current one when the checks begin.
TEST_F(StoreTest, TimeOfDayFieldReadsInTheLongTimeFormatAndRefusesWhatIsNotATime) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("13:05:09"), QStringLiteral("afternoon"));
    store.addSession(QStringLiteral("MON"), QString(), QStringLiteral("no start"));
    openTimetable();
    setFilter(QStringLiteral("TheDay=\"MON\""));
    // This reference is used across moves and edits: the field reads whichever row is current at
    // the time of the call.
    Field& start = tblJADUAL.FieldByName(QStringLiteral("SesStart"));
    EXPECT_EQ(start.AsString(), QString());
    // A missing start reads as 00:00 here, the same value as midnight, so code that must tell the
    // two apart has to look at the text.
    EXPECT_EQ(start.AsDateTime().time(), QTime(0, 0));
    tblJADUAL.Next();
    EXPECT_EQ(start.AsString(), QStringLiteral("1:05:09 PM"));
    EXPECT_EQ(start.AsDateTime().time(), QTime(13, 5, 9));

    tblJADUAL.Edit();
    try {
        // The refused text must leave both the old value and the Edit state in place, so the user
        // can correct the entry.
        start.SetAsString(QStringLiteral("25:00"));
        ADD_FAILURE() << "accepted 25:00";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("'25:00' is not a valid time"));
    }
    EXPECT_EQ(start.AsString(), QStringLiteral("1:05:09 PM"));
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Edit);
    // An empty text clears the time. It reaches the file as NULL, not as an empty text.
    start.SetAsString(QString());
    EXPECT_EQ(start.AsString(), QString());
    tblJADUAL.Post();
    EXPECT_TRUE(
        store.scalar(QStringLiteral("SELECT SesStart FROM jadual WHERE Activity = 'afternoon'")).isNull());
}

// Media holds one character. The two-character text is refused when the field is set, not later at
// Post(), and is not cut down to fit; the row keeps its "T" and stays in Edit.
TEST_F(StoreTest, TooLongTextIsRefusedAndTheRowKept) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("a"));
    openTimetable();
    tblJADUAL.Edit();
    EXPECT_THROW(tblJADUAL.FieldByName(QStringLiteral("Media")).SetAsString(QStringLiteral("TW")),
                 DatabaseError);
    EXPECT_EQ(tblJADUAL.FieldByName(QStringLiteral("Media")).AsString(), QStringLiteral("T"));
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Edit);
}

TEST_F(StoreTest, FindKeyFindsASettingByItsCode) {
    openTimetable();
    tblSETINGAN.Open();
    // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and checks its type.
    EXPECT_THROW(
        {
            try {
                tblSETINGAN.FindKey(QStringLiteral("HIDE"));
            } catch (const DatabaseError& error) {
                EXPECT_TRUE(error.message().endsWith(QStringLiteral("No index currently active")));
                throw;
            }
        },
        DatabaseError);
    // FindKey() searches through the current index, so an index must be chosen first; iKODE makes
    // the setting's code the key.
    tblSETINGAN.SetIndexName(QStringLiteral("iKODE"));
    tblSETINGAN.First();
    ASSERT_TRUE(tblSETINGAN.FindKey(QStringLiteral("RunOne")));
    EXPECT_EQ(tblSETINGAN.FieldByName(QStringLiteral("HASIL")).AsString(), QString());
    ASSERT_TRUE(tblSETINGAN.FindKey(QStringLiteral("HIDE")));
    EXPECT_EQ(tblSETINGAN.FieldByName(QStringLiteral("HASIL")).AsString(), QStringLiteral("N"));
    // A key must match whole and in the same case. These two failed searches also leave the cursor
    // on HIDE, which the edit below relies on.
    EXPECT_FALSE(tblSETINGAN.FindKey(QStringLiteral("hide")));
    EXPECT_FALSE(tblSETINGAN.FindKey(QStringLiteral("HID")));

    tblSETINGAN.Edit();
    tblSETINGAN.FieldByName(QStringLiteral("HASIL")).SetAsString(QStringLiteral("Y"));
    // FindKey completes the change before it searches.
    EXPECT_TRUE(tblSETINGAN.FindKey(QStringLiteral("RunOne")));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT HASIL FROM setingan WHERE KODE = 'HIDE'")).toString(),
              QStringLiteral("Y"));
}

TEST_F(StoreTest, FindKeyWithoutTheRowLeavesTheSettingsUnchanged) {
    store.exec(QStringLiteral("DELETE FROM setingan WHERE KODE = 'HIDE'"));
    openTimetable();
    tblSETINGAN.Open();
    tblSETINGAN.SetIndexName(QStringLiteral("iKODE"));
    EXPECT_FALSE(tblSETINGAN.FindKey(QStringLiteral("HIDE")));
    // The text "RunOne=" shows that no HIDE row was created by the search. It also shows that
    // RunOne holds an empty text: a NULL would make the joined text NULL, and group_concat would
    // leave it out.
    EXPECT_EQ(
        store.scalar(QStringLiteral("SELECT group_concat(KODE || '=' || HASIL) FROM setingan")).toString(),
        QStringLiteral("RunOne="));
}

// A refused index name leaves the earlier index in use. A Table can be constructed for a name the
// file does not have; the error comes at Open(), and the table stays inactive.
TEST_F(StoreTest, UnknownIndexAndMissingTableAreReported) {
    openTimetable();
    EXPECT_THROW(tblJADUAL.SetIndexName(QStringLiteral("iNothing")), DatabaseError);
    EXPECT_EQ(tblJADUAL.IndexName(), QStringLiteral("iWeek"));
    Table other(db, QStringLiteral("tblOTHER"), QStringLiteral("other"));
    EXPECT_THROW(other.Open(), DatabaseError);
    EXPECT_FALSE(other.Active());
}

TEST_F(StoreTest, MissingFileIsReportedWithTheComponentAndFullPath) {
    db.SetDatabaseFileName(store.dir() + QStringLiteral("missing/jadual.ab"));
    db.SetPassword(TempStore::password());
    try {
        db.Open();
        ADD_FAILURE() << "opened a missing file";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("dbVesmora: Database file '%1missing/jadual.ab' does not exist").arg(store.dir()));
    }
    EXPECT_FALSE(db.Connected());
    // SQLite by default creates a file that is missing when it opens it, so the test makes sure
    // that a failed opening left nothing behind.
    EXPECT_FALSE(QFile::exists(store.dir() + QStringLiteral("missing/jadual.ab")));
}

TEST_F(StoreTest, AFileThatCannotBeOpenedIsADatabaseOpenError) {
    // mkpath() makes a folder with the name a store file would have, so the path exists but is no
    // file.
    ASSERT_TRUE(QDir().mkpath(store.dir() + QStringLiteral("folder/jadual.ab")));
    db.SetDatabaseFileName(store.dir() + QStringLiteral("folder/jadual.ab"));
    try {
        db.Open();
        ADD_FAILURE() << "opened a folder";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("dbVesmora: Database open error: '%1folder/jadual.ab' is not a regular file")
                      .arg(store.dir()));
    }
    EXPECT_FALSE(db.Connected());
}

// Three attempts are made: the password set beforehand, then one typed answer, then a cancel,
// which std::nullopt stands for. The dialog therefore appears twice.
TEST_F(StoreTest, WrongPasswordAsksAgainUntilRightOrCancelled) {
    db.SetDatabaseFileName(store.path());
    db.SetPassword(QStringLiteral("wrong"));
    dialogs.answerPassword(QStringLiteral("still wrong"));
    dialogs.answerPassword(std::nullopt);
    try {
        db.Open();
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("dbVesmora: Cannot open database because incorrect password"));
        // The message says "incorrect", so finding "wrong" in it would mean that a password the
        // user gave had been copied into the error.
        EXPECT_FALSE(error.message().contains(QStringLiteral("wrong")));
    }
    EXPECT_EQ(dialogs.records(), (QStringList{QStringLiteral("password: Database authentication"),
                                              QStringLiteral("password: Database authentication")}));
    EXPECT_FALSE(db.Connected());

    // A cancelled opening does not spoil the Database object: the same one opens once the dialog
    // is given the right password.
    dialogs.answerPassword(TempStore::password());
    db.Open();
    EXPECT_TRUE(db.Connected());
}

// Closing the database has to post the open edit while the table can still write, and then closes
// each table. The last query works after the close because TempStore reads the file without this
// database.
TEST_F(StoreTest, CloseClosesBothTablesAndPostsTheirChange) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("a"));
    openTimetable();
    tblSETINGAN.Open();
    tblJADUAL.Edit();
    tblJADUAL.FieldByName(QStringLiteral("Activity")).SetAsString(QStringLiteral("kept"));
    db.Close();
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(tblJADUAL.Active());
    EXPECT_FALSE(tblSETINGAN.Active());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT Activity FROM jadual")).toString(), QStringLiteral("kept"));
}

// Records what a bound control hears, and hands a typed text over when asked.
class RecordingLink : public DataLink {
public:
    void activeChanged() override { events << QStringLiteral("active"); }
    void dataSetChanged() override { events << QStringLiteral("dataset"); }
    // A null field means that the whole record may have changed; otherwise just the named field
    // did.
    void recordChanged(Field* field) override {
        events << (field ? QStringLiteral("record ") + field->FieldName() : QStringLiteral("record"));
    }
    void editingChanged() override { events << QStringLiteral("state"); }
    // Called when the table wants what the control still holds. The text is cleared once written
    // because one post can ask more than once, as the expected events below show.
    void updateData() override {
        events << QStringLiteral("update");
        if (!pendingText.isEmpty()) {
            dataSource()->DataSet()->FieldByName(QStringLiteral("Activity")).SetAsString(pendingText);
            pendingText.clear();
        }
    }

    QStringList events;
    QString pendingText;
};

TEST_F(StoreTest, BoundControlsHearChangesAndHandTheirTextOverBeforeAPost) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("a"));
    store.addSession(QStringLiteral("MON"), QStringLiteral("09:00:00"), QStringLiteral("b"));
    DataSource dsJADUAL(QStringLiteral("dsJADUAL"), &tblJADUAL);
    RecordingLink link;
    // The link is attached before the table opens, so that it also hears the opening; "active" is
    // the first event it records.
    link.setDataSource(&dsJADUAL);
    openTimetable();
    EXPECT_EQ(link.events.first(), QStringLiteral("active"));

    link.events.clear();
    dsJADUAL.Edit();
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Edit);
    link.pendingText = QStringLiteral("typed");
    tblJADUAL.Next();
    // The list covers Edit() and Next() together. The first "update" writes the typed text, which
    // is heard as "record Activity"; the second finds nothing left to hand over. The state changes
    // after both, and the news of the moved cursor comes last.
    EXPECT_EQ(link.events,
              (QStringList{QStringLiteral("state"), QStringLiteral("record"), QStringLiteral("update"),
                           QStringLiteral("record Activity"), QStringLiteral("update"),
                           QStringLiteral("state"), QStringLiteral("dataset"), QStringLiteral("dataset")}));
    EXPECT_EQ(
        store.scalar(QStringLiteral("SELECT Activity FROM jadual WHERE SesStart = '08:00:00'")).toString(),
        QStringLiteral("typed"));

    // With automatic editing off, Edit() on the data source leaves the table in Browse state.
    // Edit() on the table itself does not go through this setting.
    dsJADUAL.SetAutoEdit(false);
    dsJADUAL.Edit();
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Browse);
}

TEST_F(StoreTest, AFailedHandOverStopsThePostAndKeepsTheRow) {
    store.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("a"));
    DataSource dsJADUAL(QStringLiteral("dsJADUAL"), &tblJADUAL);
    // Its text can never be read as a time, so the hand-over throws in the middle of Post().
    class BadTime : public DataLink {
        void updateData() override {
            dataSource()
                ->DataSet()
                ->FieldByName(QStringLiteral("SesStart"))
                .SetAsString(QStringLiteral("soon"));
        }
    } link;
    link.setDataSource(&dsJADUAL);
    openTimetable();
    tblJADUAL.Edit();
    tblJADUAL.FieldByName(QStringLiteral("Activity")).SetAsString(QStringLiteral("changed"));
    // The link's ConvertError passes out of Post() unchanged. The row stays in Edit with the
    // activity already typed, and the file still holds "a".
    EXPECT_THROW(tblJADUAL.Post(), ConvertError);
    EXPECT_EQ(tblJADUAL.State(), DataSetState::Edit);
    EXPECT_EQ(activity(), QStringLiteral("changed"));
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT Activity FROM jadual")).toString(), QStringLiteral("a"));
    // Detaches the link while the data source still exists. The table is still in Edit state at
    // this point.
    link.setDataSource(nullptr);
}

} // namespace
