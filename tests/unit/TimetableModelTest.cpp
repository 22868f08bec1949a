// The timetable model and the day filter without a window, on a real timetable file: which rows the day
// box's text shows, the change of one row at a time, and where a posted row goes.
#include "TimetableModel.h"
#include "DayFilterModel.h"
#include "Errors.h"
#include "FormatSettings.h"
#include "TimetableStore.h"
#include "support/TempStore.h"

#include <QAbstractItemModelTester>

#include "support/QtPrinters.h"
#include "support/StoreChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using State = TimetableModel::State;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

struct Row {
    const char* day;
    const char* start; // "HH:MM:SS" or empty
    const char* activity;
};

// The timetable as the window holds it: the store on its file, the model over it and the day filter
// over the model; Qt's model tester ends the test at the first signal either model gets wrong.
class Timetable {
public:
    // The rows are written to the file before the store opens it, and the filter is attached
    // before load(), so it follows the model from its first filling. The testers come after load()
    // and watch the changes the tests make.
    explicit Timetable(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            file.addSession(str(row.day), str(row.start), str(row.activity));
        }
        store.open(file.path(), TempStore::password());
        days.setSourceModel(&model);
        model.load();
        m_modelTester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_daysTester = std::make_unique<QAbstractItemModelTester>(
            &days, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Every row's activity in the model's order.
    QStringList all() const {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row) {
            result << model.session(row).activity;
        }
        return result;
    }

    // The activities of the rows the filter shows, in their order.
    QStringList shown() const {
        QStringList result;
        for (int row = 0; row < days.rowCount(); ++row) {
            // The filter and the model count rows differently once a row is hidden, so the
            // filter's row has to be mapped back before the model is asked for its session.
            result << model.session(days.mapToSource(days.index(row, 0)).row()).activity;
        }
        return result;
    }

    // The activities as the file holds them, read again in the week order.
    QStringList inFile() const {
        QStringList result;
        // This asks the store and not the model, so comparing the result with all() shows whether
        // the two have drifted apart, in content or in order.
        for (const Session& session : store.sessions()) {
            result << session.activity;
        }
        return result;
    }

    // The order of these members matters. The model is built on store and formats, so both must be
    // constructed before it and outlive it. The testers declared last are destroyed first, before
    // the models they watch.
    TempStore file;
    TimetableStore store;
    // Built by default, it writes times on the 12-hour clock, so 13:05:09 is expected as "1:05:09
    // PM" in the tests below.
    FormatSettings formats;
    TimetableModel model{store, formats};
    DayFilterModel days;

private:
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    std::unique_ptr<QAbstractItemModelTester> m_daysTester;
};

// An exception_ptr can only be looked into by rethrowing it. A null one gives an empty string, and
// an exception that is not an Error passes through and fails the test.
QString messageOf(const std::exception_ptr& refusal) {
    try {
        if (refusal) {
            std::rethrow_exception(refusal);
        }
    } catch (const Error& error) {
        return error.message();
    }
    return QString();
}

// Expected both when no row is being changed and when a row other than the one being changed is
// named.
const QString kNotChanging = str("tblJADUAL: Dataset not in edit or insert mode");

TEST(DayFilter, ShowsTheRowsOfTheCodeInTheWeekOrder) {
    Timetable t({{"MON", "08:00:00", "code"},
                 {"MONDAY", "09:00:00", "long"},
                 {"mon", "10:00:00", "lower"},
                 {"TUE", "11:00:00", "tuesday"},
                 {"\"MON\"", "12:00:00", "quoted"},
                 {"", "07:00:00", "no day"}});
    const QStringList every = {str("code"),   str("tuesday"), str("no day"),
                               str("quoted"), str("long"),    str("lower")};
    const QStringList none;
    enum Via { DayBox, Code };
    const struct {
        Via via;
        const char* text;
        QStringList shown;
    } cases[] = {
        {DayBox, "MON", {str("code")}},
        {DayBox, " MON\t", {str("code")}},
        {DayBox, "mon", {str("lower")}},
        {DayBox, "W", none},
        // A row without a day has no character to differ, so every trailing "*" shows it.
        {DayBox, "MON*", {str("code"), str("no day"), str("long")}},
        {DayBox, "MONDAY*", {str("code"), str("no day"), str("long")}},
        {DayBox, "M*", {str("code"), str("no day"), str("long")}},
        {DayBox, "*", every},
        {DayBox, "'MON'", none},
        {DayBox, "\"MON\"", {str("quoted")}},
        {DayBox, "", {str("no day")}},
        {DayBox, "all", every},
        {DayBox, " all", none},
        {DayBox, "ALL", none},
        {Code, "MON", {str("code")}},
        // The bell's day compares as the day box does, a trailing "*" too, so a calendar's code shows what
        // rings; only "all" and the blanks around the code belong to the box.
        {Code, "MON*", {str("code"), str("no day"), str("long")}},
        {Code, " MON", none},
        {Code, "all", none},
    };
    EXPECT_EQ(t.shown(), every) << "before any filter";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.via == DayBox ? "day box " : "code ") + '[' + c.text + ']');
        if (c.via == DayBox) {
            t.days.setDayText(str(c.text));
        } else {
            t.days.setDay(str(c.text));
        }
        EXPECT_EQ(t.shown(), c.shown);
    }
}

TEST(TimetableModel, APendingChangeIsPostedWhenModifiedAndCancelledOtherwise) {
    Timetable t({{"MON", "08:00:00", "before"}, {"TUE", "08:00:00", "tuesday"}});
    ASSERT_TRUE(t.model.edit(0));
    EXPECT_FALSE(t.model.modified());
    t.model.setFieldText(0, TimetableModel::Activity, str("after"));
    EXPECT_TRUE(t.model.modified());
    // completeChange() returns the row where the change ended: the posted row's place, or the same
    // row after an unmodified edit was cancelled. It returns -1 when the inserted row is dropped
    // or nothing was pending.
    EXPECT_EQ(t.model.completeChange(), 0);
    EXPECT_EQ(t.model.state(), State::Browse);
    EXPECT_EQ(t.inFile(), (QStringList{str("after"), str("tuesday")}));

    // From here the file refuses every write, so a change completed without a refusal wrote nothing.
    t.file.exec(
        str("CREATE TRIGGER refuseUpdate BEFORE UPDATE ON jadual BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    t.file.exec(
        str("CREATE TRIGGER refuseInsert BEFORE INSERT ON jadual BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ASSERT_TRUE(t.model.edit(1));
    EXPECT_EQ(t.model.completeChange(), 1);
    EXPECT_FALSE(t.model.changing());
    t.model.insert(0);
    EXPECT_EQ(t.model.completeChange(), -1) << "an inserted row nobody typed into goes";
    EXPECT_EQ(t.all(), (QStringList{str("after"), str("tuesday")}));
    EXPECT_EQ(t.model.completeChange(), -1) << "nothing pending";

    // A post the file refuses keeps the change pending, to be put right or cancelled.
    ASSERT_TRUE(t.model.edit(1));
    t.model.setFieldText(1, TimetableModel::Activity, str("wednesday"));
    // The text given to RAISE in the trigger comes back as SQLite's error message, and the error
    // puts the table's name in front of it.
    EXPECT_EQ(errorOf([&] { t.model.completeChange(); }), str("tblJADUAL: refused"));
    EXPECT_EQ(t.model.state(), State::Edit);
    EXPECT_TRUE(t.model.modified());
    EXPECT_EQ(t.model.session(1).activity, str("wednesday"));
    t.model.cancel();
    // The failed post has not used up the old values: cancel() still brings back "tuesday", and
    // the file never held the new text.
    EXPECT_EQ(t.all(), (QStringList{str("after"), str("tuesday")}));
    EXPECT_EQ(t.inFile(), t.all());
}

TEST(TimetableModel, InsertPostCancelAndRemove) {
    Timetable t({{"MON", "09:00:00", "nine"}, {"TUE", "08:00:00", "tuesday"}});
    // The rows are 0 and 1. A row out of range is refused by the return value, not by an
    // exception, and no change is begun.
    EXPECT_FALSE(t.model.edit(2)) << "no row there";
    EXPECT_FALSE(t.model.changing());

    // The row count itself is a valid place for insert() and appends the new row at the end.
    EXPECT_EQ(t.model.insert(2), 2);
    EXPECT_EQ(t.model.state(), State::Insert);
    EXPECT_EQ(t.model.changedRow(), 2);
    EXPECT_TRUE(t.model.session(2) == Session{});
    t.model.setFieldText(2, TimetableModel::Day, str("MON"));
    t.model.setFieldText(2, TimetableModel::Start, str("7:15:00 AM"));
    t.model.setFieldText(2, TimetableModel::Activity, str("seven"));
    // The row was inserted at 2 but lands at 0, because a post places it by day and start, and
    // 7:15 on Monday comes before 9:00. A row number taken before a post must not be used after
    // it.
    EXPECT_EQ(t.model.post(), 0) << "before nine";
    EXPECT_EQ(t.model.state(), State::Browse);
    EXPECT_EQ(t.all(), (QStringList{str("seven"), str("nine"), str("tuesday")}));
    // The id stays with the session while its row number changes, and it is the file's rowid,
    // which the query below relies on.
    const qint64 seven = t.model.session(0).id;
    EXPECT_GT(seven, 0);
    EXPECT_EQ(t.model.rowOf(seven), 0);
    // The file holds times as "HH:mm:ss" on the 24-hour clock whatever was typed, so "7:15:00 AM"
    // is stored as 07:15:00.
    EXPECT_EQ(t.file.scalar(str("SELECT SesStart FROM jadual WHERE rowid = ?"), {seven}).toString(),
              str("07:15:00"));
    EXPECT_EQ(t.inFile(), t.all());

    ASSERT_TRUE(t.model.edit(0));
    t.model.setFieldText(0, TimetableModel::Activity, str("dropped"));
    EXPECT_EQ(t.model.fieldText(0, TimetableModel::Activity), str("dropped"));
    t.model.cancel();
    EXPECT_EQ(t.model.state(), State::Browse);
    EXPECT_EQ(t.model.fieldText(0, TimetableModel::Activity), str("seven"));

    t.model.insert(1);
    t.model.setFieldText(1, TimetableModel::Activity, str("gone"));
    // Cancelling an insert takes the whole row away even though it was typed into, whereas
    // cancelling an edit puts the old values back.
    t.model.cancel();
    EXPECT_EQ(t.all(), (QStringList{str("seven"), str("nine"), str("tuesday")}));
    EXPECT_EQ(t.inFile(), t.all());

    t.model.remove(0);
    EXPECT_EQ(t.all(), (QStringList{str("nine"), str("tuesday")}));
    // An id that is no longer in the timetable gives -1, not a neighbouring row.
    EXPECT_EQ(t.model.rowOf(seven), -1);
    EXPECT_EQ(t.inFile(), t.all());

    // Removing the row being inserted only drops it.
    t.model.insert(0);
    t.model.remove(0);
    EXPECT_EQ(t.model.state(), State::Browse);
    EXPECT_EQ(t.all(), (QStringList{str("nine"), str("tuesday")}));
    EXPECT_EQ(t.inFile(), t.all());

    // Removing the row being edited removes it and ends the change.
    ASSERT_TRUE(t.model.edit(1));
    t.model.setFieldText(1, TimetableModel::Activity, str("changed"));
    // Unlike a row still being inserted, this one exists in the file and has to be deleted there
    // as well. The text typed into it is dropped, not posted first.
    t.model.remove(1);
    EXPECT_EQ(t.model.state(), State::Browse);
    EXPECT_EQ(t.all(), QStringList{str("nine")});
    EXPECT_EQ(t.inFile(), t.all());
}

TEST(TimetableModel, APostedRowMovesToItsPlaceInTheWeekOrder) {
    using Value = std::pair<TimetableModel::Column, const char*>;
    const struct {
        const char* what;
        bool inserted; // a new row at `row`, else the row there edited
        int row;
        std::vector<Value> values;
        // An index into the finished order: "a" moved from row 0 to just behind "b" is placed at
        // 1. Qt's beginMoveRows() would name the destination of that same move as 2, counted
        // before the row is taken out.
        int placed;
        QStringList order;
    } cases[] = {
        {"later in its day",
         false,
         0,
         {{TimetableModel::Start, "11:00"}},
         1,
         {str("b"), str("a"), str("c"), str("d")}},
        {"to a later day",
         false,
         1,
         {{TimetableModel::Day, "SUN"}},
         2,
         {str("a"), str("c"), str("b"), str("d")}},
        {"from the other codes to Monday's first",
         false,
         3,
         {{TimetableModel::Day, "MON"}, {TimetableModel::Start, "7:00"}},
         0,
         {str("d"), str("a"), str("b"), str("c")}},
        {"without a start, first of its day",
         false,
         1,
         {{TimetableModel::Start, ""}},
         0,
         {str("b"), str("a"), str("c"), str("d")}},
        {"in its place already",
         false,
         2,
         {{TimetableModel::Activity, "c2"}},
         2,
         {str("a"), str("b"), str("c2"), str("d")}},
        {"inserted first, a Wednesday",
         true,
         0,
         {{TimetableModel::Day, "WED"}, {TimetableModel::Activity, "e"}},
         3,
         {str("a"), str("b"), str("c"), str("e"), str("d")}},
        {"inserted last, a Monday",
         true,
         4,
         {{TimetableModel::Day, "MON"}, {TimetableModel::Start, "9:00"}, {TimetableModel::Activity, "e"}},
         1,
         {str("a"), str("e"), str("b"), str("c"), str("d")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh timetable, as the post changes the order. "EXAM" is no day of the
        // week, so "d" sorts after all the weekdays, even after a session moved to SUN.
        Timetable t({{"MON", "08:00:00", "a"},
                     {"MON", "10:00:00", "b"},
                     {"TUE", "08:00:00", "c"},
                     {"EXAM", "08:00:00", "d"}});
        if (c.inserted) {
            ASSERT_EQ(t.model.insert(c.row), c.row);
        } else {
            ASSERT_TRUE(t.model.edit(c.row));
        }
        // Setting values does not move the row, so all of them can be written at c.row, even a new
        // day or start. Only post() puts the row in its place.
        for (const auto& [column, text] : c.values) {
            t.model.setFieldText(c.row, column, str(text));
        }
        // As the grid's selection holds it: it follows the row to its place.
        const QPersistentModelIndex held = t.model.index(c.row, TimetableModel::Activity);
        EXPECT_EQ(t.model.post(), c.placed);
        // A persistent index follows its row only if the model announces the change as a move.
        // After a model reset it would be invalid and its row -1.
        EXPECT_EQ(held.row(), c.placed);
        EXPECT_EQ(t.all(), c.order);
        EXPECT_EQ(t.inFile(), c.order);
    }
}

TEST(TimetableModel, ARefusedValueLeavesTheRowBeingChangedAsItWas) {
    // The times fail in two ways, an hour out of range and a text that is no time at all. The long
    // texts are each exactly one character over their field's limit, so they also fix where the
    // limit lies.
    const struct {
        TimetableModel::Column column;
        QString text;
        QString error;
    } cases[] = {
        {TimetableModel::Start, str("25:00"), str("'25:00' is not a valid time")},
        {TimetableModel::Stop, str("soon"), str("'soon' is not a valid time")},
        {TimetableModel::Day, str("WEDNESDAY!!"),
         str("tblJADUAL: Field 'TheDay' holds at most 10 characters, not 11")},
        {TimetableModel::Media, str("TW"), str("tblJADUAL: Field 'Media' holds at most 1 characters, not 2")},
        {TimetableModel::Activity, QString(256, QLatin1Char('x')),
         str("tblJADUAL: Field 'Activity' holds at most 255 characters, not 256")},
    };
    // The cases can share this timetable because each ends with cancel(), which leaves the row and
    // the file as they were.
    Timetable t({{"MON", "13:05:09", "afternoon"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(TimetableModel::columnName(c.column).toStdString());
        ASSERT_TRUE(t.model.edit(0));
        t.model.setFieldText(0, TimetableModel::Activity, str("changed"));
        // Taken after a first accepted change, so the comparisons show that a refusal stores
        // nothing and also keeps what was typed into other fields before it.
        const Session before = t.model.session(0);
        EXPECT_EQ(errorOf([&] { t.model.setFieldText(0, c.column, c.text); }), c.error);
        EXPECT_TRUE(t.model.session(0) == before);
        // The form's mapper writes through setData, and its delegate shows the refusal kept.
        EXPECT_FALSE(t.model.setData(t.model.index(0, c.column), c.text));
        // setFieldText() throws, while setData() returns false and keeps the exception for
        // lastRefusal(). Both ways have to give the same message.
        EXPECT_EQ(messageOf(t.model.lastRefusal()), c.error);
        EXPECT_TRUE(t.model.session(0) == before);
        EXPECT_EQ(t.model.state(), State::Edit);
        EXPECT_TRUE(t.model.modified());
        t.model.cancel();
    }
    EXPECT_EQ(t.inFile(), QStringList{str("afternoon")});

    ASSERT_TRUE(t.model.edit(0));
    EXPECT_TRUE(t.model.setData(t.model.index(0, TimetableModel::Start), str("2:00 PM")));
    // The last case of the loop ended in a refusal; after a successful write none may be left, or
    // the delegate would show an old error.
    EXPECT_FALSE(t.model.lastRefusal());
    t.model.post();
    EXPECT_EQ(t.file.scalar(str("SELECT SesStart FROM jadual")).toString(), str("14:00:00"));
}

TEST(TimetableModel, TimesShowInTheLongTimeFormatAndAnEmptyOneIsStoredAsNone) {
    Timetable t({{"MON", "", "no start"}, {"MON", "13:05:09", "afternoon"}});
    // A missing start shows as an empty text and not as midnight, which would read "12:00:00 AM".
    EXPECT_EQ(t.model.fieldText(0, TimetableModel::Start), QString());
    EXPECT_EQ(t.model.fieldText(1, TimetableModel::Start), str("1:05:09 PM"));
    EXPECT_EQ(t.model.index(1, TimetableModel::Start).data(), QVariant(str("1:05:09 PM")));

    ASSERT_TRUE(t.model.edit(1));
    t.model.setFieldText(1, TimetableModel::Start, QString());
    t.model.setFieldText(1, TimetableModel::Stop, str("9:15"));
    EXPECT_EQ(t.model.fieldText(1, TimetableModel::Start), QString());
    // The typed text is parsed when it is set, not when it is posted, so "9:15" already reads back
    // in the long format with seconds and designator.
    EXPECT_EQ(t.model.fieldText(1, TimetableModel::Stop), str("9:15:00 AM"));
    t.model.post();
    // The emptied start is stored as NULL, so it can be told from 00:00:00, which is a real start.
    EXPECT_TRUE(t.file.scalar(str("SELECT SesStart FROM jadual WHERE Activity = 'afternoon'")).isNull());
    EXPECT_EQ(t.file.scalar(str("SELECT SesStop FROM jadual WHERE Activity = 'afternoon'")).toString(),
              str("09:15:00"));
}

TEST(TimetableModel, AFieldIsSetOnlyOnTheRowBeingChanged) {
    Timetable t({{"MON", "08:00:00", "a"}, {"MON", "09:00:00", "b"}});
    EXPECT_EQ(errorOf([&] { t.model.setFieldText(0, TimetableModel::Activity, str("x")); }), kNotChanging);
    EXPECT_EQ(errorOf([&] { t.model.post(); }), kNotChanging);
    EXPECT_FALSE(t.model.setData(t.model.index(0, TimetableModel::Activity), str("x")));
    EXPECT_EQ(messageOf(t.model.lastRefusal()), kNotChanging);
    EXPECT_EQ(t.model.state(), State::Browse);

    ASSERT_TRUE(t.model.edit(0));
    // Row 0 is being changed, so naming row 1 is refused just as if nothing were. The refused call
    // must not mark the pending change as modified either, or completing it would write to the
    // file.
    EXPECT_EQ(errorOf([&] { t.model.setFieldText(1, TimetableModel::Activity, str("x")); }), kNotChanging);
    EXPECT_FALSE(t.model.modified());
    EXPECT_EQ(t.all(), (QStringList{str("a"), str("b")}));
    EXPECT_EQ(t.inFile(), t.all());
}

TEST(DayFilter, ARowBeingChangedOrInsertedStaysShownUntilItIsPosted) {
    Timetable t({{"MON", "08:00:00", "a"}, {"MON", "09:00:00", "b"}, {"TUE", "08:00:00", "c"}});
    t.days.setDayText(str("MON"));
    ASSERT_TRUE(t.model.edit(0));
    t.model.setFieldText(0, TimetableModel::Day, str("TUE"));
    // This makes the filter judge its rows again, so the row now on TUE stays because it is being
    // changed and not because nobody asked again.
    t.days.refilter();
    EXPECT_EQ(t.shown(), (QStringList{str("a"), str("b")}));
    EXPECT_EQ(t.days.index(0, TimetableModel::Day).data(), QVariant(str("TUE"))) << "shown as changed";
    t.model.post();
    t.days.refilter();
    // Once posted, "a" is an ordinary Tuesday row and is hidden like "c".
    EXPECT_EQ(t.shown(), QStringList{str("b")});

    t.model.insert(0);
    t.days.refilter();
    // The new row has neither day nor activity. It does not match "MON", yet it is shown first,
    // with an empty text, because it is being inserted.
    EXPECT_EQ(t.shown(), (QStringList{QString(), str("b")}));
    t.model.setFieldText(0, TimetableModel::Day, str("WED"));
    t.model.setFieldText(0, TimetableModel::Activity, str("new"));
    t.days.refilter();
    EXPECT_EQ(t.shown(), (QStringList{str("new"), str("b")}));
    t.model.post();
    t.days.refilter();
    // The posted row is hidden, not lost: it belongs to WED, and choosing that day below brings it
    // back.
    EXPECT_EQ(t.shown(), QStringList{str("b")});
    t.days.setDayText(str("WED"));
    EXPECT_EQ(t.shown(), QStringList{str("new")});
}

} // namespace
