#include "CalendarDialog.h"

#include "AccessibleNames.h"
#include "Dialogs.h"
#include "MarkedDaysModel.h"
#include "PlainText.h"
#include "RecordList.h"
#include "StoreSchema.h"
#include "Text.h"
#include "TimetableStore.h"
#include "ui_CalendarDialog.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTextCharFormat>

#include <algorithm>

namespace {

const QColor kOffBackground(0xf6, 0xc9, 0xc4);
const QColor kOffText(0x8b, 0x10, 0x10);
const QColor kCodeBackground(0xc8, 0xdc, 0xf8);
const QColor kCodeText(0x0b, 0x3a, 0x82);

QString describe(const CalendarEntry& entry) {
    const QString what =
        entry.day == CalendarCodes::kOff
            ? QCoreApplication::translate("CalendarDialog", "OFF: nothing rings.")
            : QCoreApplication::translate("CalendarDialog", "%1: rings the %1 sessions.").arg(entry.day);
    return entry.note.isEmpty() ? what : what + QLatin1Char('\n') + entry.note;
}

QTextCharFormat markedFormat(const CalendarEntry& entry) {
    const bool off = entry.day == CalendarCodes::kOff;
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setBackground(off ? kOffBackground : kCodeBackground);
    format.setForeground(off ? kOffText : kCodeText);
    format.setToolTip(plainToolTip(describe(entry)));
    return format;
}

} // namespace

CalendarDialog::CalendarDialog(TimetableStore& store, const QStringList& dayCodes, Dialogs& dialogs,
                               QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CalendarDialog>()), m_store(store), m_dialogs(dialogs),
      m_guard(dialogs, QCoreApplication::applicationName()) {
    m_ui->setupUi(this);
    nameComboLinesByTheirCaptions(*this);
    // The calendar's own month buttons and day table come without a name for a screen reader.
    const std::pair<const char*, QString> calendarParts[] = {
        {"qt_calendar_prevmonth", tr("Previous month")},
        {"qt_calendar_nextmonth", tr("Next month")},
        {"qt_calendar_calendarview", tr("Days of the month")}};
    for (const auto& [part, name] : calendarParts) {
        if (auto* widget = m_ui->calDays->findChild<QWidget*>(QString::fromLatin1(part))) {
            widget->setAccessibleName(name);
        }
    }

    QStringList codes{CalendarCodes::kOff};
    for (const QString& code : dayCodes) {
        const QString shown = trimmed(code);
        if (!shown.isEmpty() && !codes.contains(shown)) {
            codes << shown;
        }
    }
    m_ui->cbCode->addItems(codes);
    // A typed code is taken as typed; completing it from the list would mark another code.
    m_ui->cbCode->setCompleter(nullptr);

    m_marked = new MarkedDaysModel(this);
    m_ui->lstMarked->setModel(m_marked);
    setUpRecordList(*m_ui->lstMarked);

    connect(m_ui->calDays, &QCalendarWidget::selectionChanged, this, &CalendarDialog::followSelection);
    connect(m_ui->calDays, &QCalendarWidget::currentPageChanged, this, &CalendarDialog::showMonth);
    connect(m_ui->dtFrom, &QDateEdit::dateChanged, this, &CalendarDialog::followFrom);
    connect(m_ui->btnMark, &QPushButton::clicked, this, [this] { m_guard([this] { markRange(); }); });
    connect(m_ui->btnClear, &QPushButton::clicked, this, [this] { m_guard([this] { clearRange(); }); });
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->lstMarked->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CalendarDialog::takeListedEntry);

    refresh();
    followSelection();
}

CalendarDialog::~CalendarDialog() = default;

void CalendarDialog::refresh() {
    m_guard([this] { readCalendar(); });
}

void CalendarDialog::readCalendar() {
    // A failing read throws here, before anything is redrawn, and the entries read earlier stay.
    m_entries = m_store.calendar();
    highlightMarkedDates();
    showMonth();
    showSelectedDate();
}

void CalendarDialog::highlightMarkedDates() {
    // A null date drops every date's format, those of dates no longer marked among them.
    m_ui->calDays->setDateTextFormat(QDate(), QTextCharFormat());
    for (const CalendarEntry& entry : m_entries) {
        m_ui->calDays->setDateTextFormat(entry.date, markedFormat(entry));
    }
}

void CalendarDialog::showMonth() {
    const int year = m_ui->calDays->yearShown();
    const int month = m_ui->calDays->monthShown();
    std::vector<CalendarEntry> shown;
    std::copy_if(
        m_entries.begin(), m_entries.end(), std::back_inserter(shown),
        [&](const CalendarEntry& entry) { return entry.date.year() == year && entry.date.month() == month; });
    m_marked->setEntries(std::move(shown));
    m_ui->lblMarked->setText(
        tr("Marked dates of %1:")
            .arg(QLocale().toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"))));
}

void CalendarDialog::showSelectedDate() {
    const QDate date = m_ui->calDays->selectedDate();
    QString text = QLocale().toString(date, QLocale::LongFormat) + QLatin1Char('\n');
    if (const CalendarEntry* entry = entryOf(date)) {
        text += describe(*entry);
    } else {
        text += tr("Not marked: rings the %1 sessions.").arg(StoreSchema::kDayCodes.at(date.dayOfWeek() % 7));
    }
    m_ui->lblSelected->setText(text);
}

void CalendarDialog::followSelection() {
    if (!m_followingFrom) {
        const QDate date = m_ui->calDays->selectedDate();
        m_ui->dtFrom->setDate(date);
        m_ui->dtTo->setDate(date);
        showMarkOf(date);
    }
    showSelectedDate();
}

void CalendarDialog::showMarkOf(const QDate& date) {
    // A date's own code and note, so that "Mark" on it unchanged changes nothing of what rings.
    const CalendarEntry* entry = entryOf(date);
    m_ui->cbCode->setCurrentText(entry ? entry->day : StoreSchema::kDayCodes.at(date.dayOfWeek() % 7));
    m_ui->edtNote->setText(entry ? entry->note : QString());
}

void CalendarDialog::followFrom() {
    const QDate from = m_ui->dtFrom->date();
    // The range cannot end before it begins: To moves along with a later From.
    m_ui->dtTo->setMinimumDate(from);
    // The flag keeps followSelection from resetting To: with a range of 3 to 10, a From of 5 gives
    // 5 to 10, not 5 to 5.
    m_followingFrom = true;
    m_ui->calDays->setSelectedDate(from);
    m_followingFrom = false;
}

void CalendarDialog::takeListedEntry(const QModelIndex& current) {
    // The list has no current row after it is refilled; the controls then keep what they hold.
    if (!current.isValid()) {
        return;
    }
    // The listed mark is put into the controls, to be changed or cleared.
    const CalendarEntry entry = m_marked->entry(current.row());
    m_ui->calDays->setSelectedDate(entry.date);
    m_ui->cbCode->setCurrentText(entry.day);
    m_ui->edtNote->setText(entry.note);
}

void CalendarDialog::markRange() {
    const QDate from = m_ui->dtFrom->date();
    const QDate to = m_ui->dtTo->date();
    const QString code = trimmed(m_ui->cbCode->currentText());
    const QString note = m_ui->edtNote->text();
    const auto mark = [&](TimetableStore::CodeCheck check) {
        writeLater(from, to, [&](SharedWrites::Done done) {
            m_store.markDaysLater(from, to, code, note, check, std::move(done));
        });
    };
    try {
        mark(TimetableStore::CodeCheck::kSessionsNeeded);
    } catch (const UnusedDayCodeError& error) {
        // Nothing would ring on those dates: a slip, unless the user says otherwise.
        if (!m_dialogs.confirm(m_guard.title(),
                               tr("%1.\nMark the dates with it anyway?").arg(error.message()))) {
            return;
        }
        mark(TimetableStore::CodeCheck::kAnyCode);
    }
}

void CalendarDialog::clearRange() {
    const QDate from = m_ui->dtFrom->date();
    const QDate to = m_ui->dtTo->date();
    writeLater(from, to, [&](SharedWrites::Done done) { m_store.clearDaysLater(from, to, std::move(done)); });
}

void CalendarDialog::writeLater(const QDate& from, const QDate& to,
                                const std::function<void(SharedWrites::Done)>& write) {
    // A shared timetable's server answers later: the window goes on answering meanwhile, and takes no
    // second change before the first is told. The buttons stay as they are: a disabled one would hand its
    // focus to the list, which puts its first mark over what was typed.
    if (m_writing) {
        return;
    }
    m_writing = true;
    try {
        write([window = QPointer<CalendarDialog>(this), from, to](std::exception_ptr refused) {
            if (!window) {
                return;
            }
            window->m_writing = false;
            window->m_guard([&] {
                if (refused) {
                    std::rethrow_exception(refused);
                }
                window->changed(from, to);
            });
        });
    } catch (...) {
        // Refused before anything was asked of the server.
        m_writing = false;
        throw;
    }
}

void CalendarDialog::changed(const QDate& from, const QDate& to) {
    // The change is written: it is told even when it cannot be read back.
    refresh();
    Q_EMIT calendarChanged(from, to);
}

// The binary search relies on the date order of m_entries. It stops at the first entry not before
// the date, so with marks on the 3rd and 9th the 5th finds the 9th and gives null. The pointer is
// good until the next read replaces the entries.
const CalendarEntry* CalendarDialog::entryOf(const QDate& date) const {
    const auto found =
        std::lower_bound(m_entries.begin(), m_entries.end(), date,
                         [](const CalendarEntry& entry, const QDate& d) { return entry.date < d; });
    return found != m_entries.end() && found->date == date ? &*found : nullptr;
}
