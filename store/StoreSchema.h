#pragma once

#include <QString>
#include <QStringList>

// The timetable file: its tables and indexes, and the order of the week's day codes.
namespace StoreSchema {

inline const QString kFileName = QStringLiteral("jadual.ab");
inline const QString kTimetable = QStringLiteral("jadual");
inline const QString kSettings = QStringLiteral("setingan");
inline const QString kSettingCode = QStringLiteral("KODE");
inline const QString kSettingValue = QStringLiteral("HASIL");
inline const QString kCalendar = QStringLiteral("kalendar");
inline const QString kHistory = QStringLiteral("riwayat");
// The most characters the calendar's TheDay and Note hold in the table calendarStatements makes.
inline constexpr int kCalendarDayLength = 10;
inline constexpr int kCalendarNoteLength = 255;

// The timetable's fields in their order, which is also the grid's column order.
inline const QStringList kTimetableFields = {QStringLiteral("TheDay"),  QStringLiteral("SesStart"),
                                             QStringLiteral("SesStop"), QStringLiteral("Activity"),
                                             QStringLiteral("Tone1"),   QStringLiteral("Tone2"),
                                             QStringLiteral("Media"),   QStringLiteral("TXT"),
                                             QStringLiteral("WAV"),     QStringLiteral("MP3")};

// The weekday codes that TheDay holds, for weekday numbers 1 (Sunday) to 7 (Saturday).
inline const QStringList kDayCodes = {QStringLiteral("SUN"), QStringLiteral("MON"), QStringLiteral("TUE"),
                                      QStringLiteral("WED"), QStringLiteral("THU"), QStringLiteral("FRI"),
                                      QStringLiteral("SAT")};

// Monday first, the other codes after Sunday.
int weekdayRank(const QString& code);

// The statements that make a new, empty file with both tables, both indexes and the two settings rows.
QStringList creationStatements();

// The calendar's and the history's tables, each made when it is first written to.
QStringList calendarStatements();
QStringList historyStatements();

// Makes a new file keyed with the password; the reason when it cannot, else empty. An existing file is
// never touched.
QString createFile(const QString& path, const QString& password);

} // namespace StoreSchema
