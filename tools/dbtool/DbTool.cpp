#include "DbTool.h"

#include "AppSettings.h"
#include "CsvReader.h"
#include "CsvWriter.h"
#include "DayCodeFilter.h"
#include "Errors.h"
#include "ServerWrites.h"
#include "SharedConnection.h"
#include "SharedHistory.h"
#include "SharedTimetable.h"
#include "StoreSchema.h"
#include "Text.h"
#include "TimetableStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Case counts: a lower-case t draws a warning in readRecord, yet the session is still imported.
const QStringList kMediaCodes = {QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("M")};
// The fields that hold a time of day, empty or in the CSV form.
const QStringList kTimeFields = {QStringLiteral("SesStart"), QStringLiteral("SesStop")};

// The saved settings the program reads, each with the values it understands.
struct SettingValues {
    QString code;
    QStringList values;
    // Completes the refusal in setSetting, as in "HIDE takes Y or N, not 'x'", so it has to agree
    // with values.
    QString described;
};
const SettingValues kSettings[] = {
    {QStringLiteral("HIDE"),
     {QStringLiteral("Y"), QStringLiteral("N")},
     QCoreApplication::translate("DbTool", "Y or N")},
    {QStringLiteral("RunOne"),
     {QStringLiteral("Y"), QStringLiteral("N"), QString()},
     QCoreApplication::translate("DbTool", "Y, N or nothing")},
};

// The setting of that code, or nullptr when the program has no such setting.
const SettingValues* knownSetting(const QString& code) {
    for (const SettingValues& setting : kSettings) {
        if (setting.code == code) {
            // The pointer leads into a static array, so callers may keep it without owning it.
            return &setting;
        }
    }
    return nullptr;
}

QString unknownSetting(const QString& code) {
    return QCoreApplication::translate("DbTool", "there is no setting %1; the settings are HIDE and RunOne")
        .arg(code);
}

// The line, from 1, of the first byte that is not UTF-8, or 0 when all the text is. No UTF-8
// sequence holds a line feed byte, so each line is checked alone.
int firstLineNotUtf8(QByteArrayView bytes) {
    qsizetype start = 0;
    for (int line = 1;; ++line) {
        const qsizetype end = bytes.indexOf('\n', start);
        // With no further line feed, end is -1 and the slice runs to the end of the bytes. For
        // "a\n" the second slice is empty, which is valid, so the result is 0; empty input ends
        // the same way in the first round.
        if (!bytes.sliced(start, (end < 0 ? bytes.size() : end) - start).isValidUtf8()) {
            return line;
        }
        if (end < 0) {
            return 0;
        }
        start = end + 1;
    }
}

// The file's mode as a reader of it needs to know: who else may read it.
QString fileModeText(const QString& path) {
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    int mode = 0;
    const std::pair<QFileDevice::Permission, int> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ReadGroup, 040},
        {QFileDevice::WriteGroup, 020}, {QFileDevice::ReadOther, 04},    {QFileDevice::WriteOther, 02}};
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission)) {
            mode |= bit;
        }
    }
    const QString octal = QCoreApplication::translate("DbTool", "mode %1").arg(mode, 4, 8, QLatin1Char('0'));
    if (mode & 06) {
        return octal + QCoreApplication::translate("DbTool", ", every account may read it");
    }
    return octal + (mode & 060
                        ? QCoreApplication::translate("DbTool", ", its owner and its group may read it")
                        : QCoreApplication::translate("DbTool", ", its owner alone may read it"));
}

// The closing separator lets callers append a file name directly. A relative folder is resolved
// against the current directory.
QString folderPath(const QString& folder) {
    return QDir::toNativeSeparators(QDir(folder).absolutePath() + QLatin1Char('/'));
}

// A time in the CSV form H:MM:SS or HH:MM:SS.
std::optional<QTime> csvTime(const QString& text) {
    // The whole text, in ASCII digits: "$" alone would let a line break at the end through.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,2}):([0-9]{2}):([0-9]{2})")));
    const auto match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// A date of the form YYYY-MM-DD that the calendar has; an invalid date else.
QDate isoDate(const QString& text) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    const auto match = form.match(text);
    if (!match.hasMatch()) {
        return QDate();
    }
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

// Whether the text has the form of a date or a range, FROM or FROM..TO, valid dates or not.
bool readsAsDates(const QString& text) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}(\\.\\.[0-9]{4}-[0-9]{2}-[0-9]{2})?")));
    return form.match(text).hasMatch();
}

QString notADate(const QString& text) {
    return QCoreApplication::translate("DbTool", "'%1' is not a date of the form YYYY-MM-DD").arg(text);
}

QString endsBeforeItBegins(const QDate& from, const QDate& to) {
    return QCoreApplication::translate("DbTool", "the range ends on %1, before it begins on %2")
        .arg(to.toString(Qt::ISODate), from.toString(Qt::ISODate));
}

// FROM or FROM..TO, both days included; problem says why the text is neither.
struct DateRange {
    QDate from;
    QDate to;
    QString problem;
};

DateRange dateRange(const QString& text) {
    const QStringList ends = text.split(QStringLiteral(".."));
    DateRange range;
    if (ends.size() > 2) {
        range.problem =
            QCoreApplication::translate("DbTool", "'%1' is not a date nor a range FROM..TO").arg(text);
        return range;
    }
    range.from = isoDate(ends.first());
    range.to = isoDate(ends.last());
    if (!range.from.isValid()) {
        range.problem = notADate(ends.first());
    } else if (!range.to.isValid()) {
        range.problem = notADate(ends.last());
    } else if (range.to < range.from) {
        range.problem = endsBeforeItBegins(range.from, range.to);
    }
    return range;
}

// Serves as the header that importCalendar demands and listCalendar writes. readEntry takes the
// fields by position, so a new order here needs the same change there.
const QStringList kCalendarFields = {QStringLiteral("TheDate"), QStringLiteral("TheDay"),
                                     QStringLiteral("Note")};
// history() lists its values by hand in this order, and nothing compares the two.
const QStringList kHistoryFields = {QStringLiteral("RangAt"),  QStringLiteral("SesStart"),
                                    QStringLiteral("TheDay"),  QStringLiteral("Activity"),
                                    QStringLiteral("Outcome"), QStringLiteral("LateMs"),
                                    QStringLiteral("Detail")};

// Reads a CSV file of UTF-8 text whose first record is that header; else the reason, led by FILE:LINE
// where there is a line to name.
QString readCsvFile(const QString& path, const QStringList& header, CsvReader& reader) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QCoreApplication::translate("DbTool", "cannot read %1: %2").arg(path, file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (const int line = firstLineNotUtf8(bytes)) {
        return QCoreApplication::translate("DbTool", "%1:%2: not UTF-8 text; nothing was imported")
            .arg(path)
            .arg(line);
    }
    // Every mark is kept for the reader, which alone decides what a byte-order mark means.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    if (!reader.parse(decoder(bytes))) {
        return QCoreApplication::translate("DbTool", "%1:%2: %3; nothing was imported")
            .arg(path)
            .arg(reader.errorLine())
            .arg(reader.error());
    }
    const auto& records = reader.records();
    if (records.empty() || records.front().fields != header) {
        return QCoreApplication::translate("DbTool", "%1:%2: the first line must be %3; nothing was imported")
            .arg(path)
            .arg(records.empty() ? 1 : records.front().line)
            .arg(header.join(QLatin1Char(',')));
    }
    return QString();
}

// The store of one folder, opened as the program opens it.
void openStore(TimetableStore& store, const QString& folder, const QString& password) {
    store.open(folderPath(folder) + StoreSchema::kFileName, password);
}

// One CSV record read for the timetable: the session, or the reason it cannot be stored, and what the
// session will never do.
struct ReadRecord {
    Session session;
    // While this is set, session still has its default values, since readRecord returns before
    // filling it.
    QString problem;
    // These do not stop the import; importCsv prints them and stores the session all the same.
    QStringList warnings;
};

bool ringsOnAWeekday(const QString& day) {
    static const std::vector<DayCodeFilter> weekdays(StoreSchema::kDayCodes.cbegin(),
                                                     StoreSchema::kDayCodes.cend());
    return std::any_of(weekdays.cbegin(), weekdays.cend(),
                       [&](const DayCodeFilter& weekday) { return weekday.admits(day); });
}

ReadRecord readRecord(const TimetableStore& store, const std::vector<int>& lengths,
                      const QStringList& fields) {
    ReadRecord read;
    const QStringList& names = StoreSchema::kTimetableFields;
    if (fields.size() != names.size()) {
        read.problem = QCoreApplication::translate("DbTool", "%1 fields instead of %2")
                           .arg(fields.size())
                           .arg(names.size());
        return read;
    }
    for (qsizetype f = 0; f < fields.size(); ++f) {
        const QString& value = fields.at(f);
        const bool isTime = kTimeFields.contains(names.at(f));
        if (isTime && !value.isEmpty() && !csvTime(value)) {
            read.problem =
                QCoreApplication::translate("DbTool", "%1 '%2' is not empty nor a time of the form HH:MM:SS")
                    .arg(names.at(f), value);
            return read;
        }
        // A text of no more UTF-16 units than the limit has no more characters either; the store counts
        // the others and words the refusal.
        if (!isTime && lengths.at(f) > 0 && value.size() > lengths.at(f)) {
            try {
                store.checkLength(names.at(f), value);
            } catch (const DatabaseError& error) {
                read.problem = error.message();
                return read;
            }
        }
    }
    Session& session = read.session;
    session.day = fields.at(0);
    session.start = csvTime(fields.at(1)).value_or(QTime());
    session.stop = csvTime(fields.at(2)).value_or(QTime());
    session.activity = fields.at(3);
    session.tone1 = fields.at(4);
    session.tone2 = fields.at(5);
    session.media = fields.at(6);
    session.text = fields.at(7);
    session.wav = fields.at(8);
    session.mp3 = fields.at(9);

    // The program rings a session on the day of its weekday code, compared as the bell compares it, and
    // announces by upper-case letters only.
    if (!ringsOnAWeekday(session.day)) {
        read.warnings << QCoreApplication::translate(
                             "DbTool", "TheDay '%1' is not a weekday code; the session rings only on a day "
                                       "given that code")
                             .arg(session.day);
    }
    if (!session.start.isValid()) {
        read.warnings << QCoreApplication::translate("DbTool", "SesStart is empty; the session never rings");
    }
    if (session.media.isEmpty()) {
        read.warnings << QCoreApplication::translate(
            "DbTool", "Media is empty; the session rings without an announcement");
    } else if (!kMediaCodes.contains(session.media)) {
        read.warnings << QCoreApplication::translate(
                             "DbTool",
                             "Media '%1' is not T, W or M; the session rings without an announcement")
                             .arg(session.media);
    }
    return read;
}

// One CSV record read for the calendar: the entry, or the reason it cannot be stored.
struct ReadEntry {
    CalendarEntry entry;
    QString problem;
};

ReadEntry readEntry(const TimetableStore& store, const QStringList& fields) {
    ReadEntry read;
    if (fields.size() != kCalendarFields.size()) {
        read.problem = QCoreApplication::translate("DbTool", "%1 fields instead of %2")
                           .arg(fields.size())
                           .arg(kCalendarFields.size());
        return read;
    }
    read.entry = {isoDate(fields.at(0)), fields.at(1), fields.at(2)};
    if (!read.entry.date.isValid()) {
        read.problem = QStringLiteral("TheDate ") + notADate(fields.at(0));
        return read;
    }
    try {
        store.checkCalendarEntry(read.entry);
    } catch (const DatabaseError& error) {
        read.problem = error.message();
    }
    return read;
}

// An option's name as the parser knows it: without its dashes and a value given with "=".
QString optionName(const QString& argument) {
    QString name = argument.section(QLatin1Char('='), 0, 0);
    while (name.startsWith(QLatin1Char('-'))) {
        name.remove(0, 1);
    }
    return name;
}

// The argument as it was typed that the parser found to be the unknown option of that name.
QString typedOption(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--")) {
            break;
        }
        if (argument.startsWith(QLatin1Char('-')) && optionName(argument) == name) {
            return argument.section(QLatin1Char('='), 0, 0);
        }
    }
    return name;
}

// The tool's one connection to the shared timetable's server, closed however the command ends.
class ServerConnection {
public:
    explicit ServerConnection(const QString& conninfo)
        : m_db(SharedConnection::open(conninfo, QStringLiteral("vesmora-db"))) {}
    ~ServerConnection() {
        m_db = QSqlDatabase();
        SharedConnection::close(QStringLiteral("vesmora-db"));
    }
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;
    QSqlDatabase& db() { return m_db; }

private:
    QSqlDatabase m_db;
};

QStringList historyFields(const RingRecord& record) {
    return {record.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            record.start.isValid() ? record.start.toString(QStringLiteral("HH:mm:ss")) : QString(),
            record.day,
            record.activity,
            outcomeText(record.outcome),
            QString::number(record.lateMs),
            record.detail};
}

const QString kSharedTimetableKey = QStringLiteral("SharedTimetable");

QString sessionsAndEntries(const SharedTimetable::Snapshot& snapshot) {
    return QCoreApplication::translate("DbTool", "%1 sessions and %2 calendar entries")
        .arg(snapshot.sessions.size())
        .arg(snapshot.calendar.size());
}

} // namespace

QString DbTool::usage() const {
    return QCoreApplication::translate(
               "DbTool",
               "usage: vesmora-db [--password PASSWORD|-] COMMAND [DIR] ...\n"
               "  create [DIR]                    make a new DIR/jadual.ab with the two settings rows\n"
               "  import [--replace] [DIR] FILE   add the sessions of a CSV file (--replace: empty the "
               "timetable first)\n"
               "  export [DIR]                    write the timetable as CSV to standard output\n"
               "  set [DIR] CODE VALUE            set a saved setting (HIDE, RunOne)\n"
               "  get [DIR] CODE                  print a saved setting\n"
               "  calendar set [--force] [DIR] FROM[..TO] CODE [NOTE]\n"
               "                                  give those dates a day code of the timetable, or OFF\n"
               "                                  (--force: also a code that no session has)\n"
               "  calendar clear [DIR] FROM[..TO] remove the calendar's entries of those dates\n"
               "  calendar list [DIR]             write the calendar as CSV to standard output\n"
               "  calendar import [--force] [DIR] FILE\n"
               "                                  write the entries of a CSV file over those of their dates\n"
               "  history [DIR] [--shared] [--from DATE] [--to DATE]\n"
               "                                  write the ring history as CSV, newest first\n"
               "                                  (--shared: every station's, from the shared server)\n"
               "  share [DIR] CONNINFO            keep DIR's timetable and calendar in step with the other\n"
               "                                  stations' on the PostgreSQL server CONNINFO (a libpq\n"
               "                                  connection string or URI): a server that holds none takes\n"
               "                                  DIR's, else DIR takes the server's\n"
               "  unshare [DIR]                   keep DIR's timetable to itself again, as it is now\n"
               "  -h, --help                      print this usage\n"
               "  -v, --version                   print the version\n"
               "DIR left out is the folder the bell uses: %1\n"
               "calendar set reads its first word as DIR unless it is a date or a range.\n"
               "Dates are YYYY-MM-DD; a range FROM..TO includes both.\n"
               "The password comes from DIR/vesmora.ini (DatabasePassword), from the installed bell's\n"
               "settings for its own data folder, or is the shipped one;\n"
               "--password - reads it from the first line of standard input.\n")
        .arg(QDir::toNativeSeparators(QDir(m_defaultFolder).absolutePath()));
}

// Text from the command line or a CSV file may hold line breaks; each message stays one line.
int DbTool::fail(const QString& message) {
    m_err << "vesmora-db: " << oneLine(message) << Qt::endl;
    return 1;
}

int DbTool::wrongUsage(const QString& message) {
    m_err << "vesmora-db: " << oneLine(message) << '\n' << usage();
    m_err.flush();
    return 2;
}

int DbTool::run(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-colour" is one unknown option, not the letters c, o, l, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption passwordOption(QStringLiteral("password"), QString(),
                                            QStringLiteral("PASSWORD"));
    const QCommandLineOption replaceOption(QStringLiteral("replace"));
    const QCommandLineOption forceOption(QStringLiteral("force"));
    const QCommandLineOption fromOption(QStringLiteral("from"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption toOption(QStringLiteral("to"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption sharedOption(QStringLiteral("shared"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({passwordOption, replaceOption, forceOption, fromOption, toOption, sharedOption,
                       helpOption, versionOption});
    // The parser skips the first word, the program's name.
    if (!parser.parse(QStringList{QStringLiteral("vesmora-db")} + arguments)) {
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
            return wrongUsage(QCoreApplication::translate("DbTool", "unknown option %1")
                                  .arg(typedOption(arguments, unknown.first())));
        }
        // An option takes whatever word follows it as its value: only the last word can lack one.
        const QString last = optionName(arguments.last());
        if (last == passwordOption.names().first()) {
            return wrongUsage(QCoreApplication::translate("DbTool", "--password needs a value"));
        }
        if (last == fromOption.names().first() || last == toOption.names().first()) {
            return fail(QCoreApplication::translate("DbTool", "--%1 needs a date").arg(last));
        }
        return wrongUsage(parser.errorText());
    }
    if (parser.isSet(helpOption)) {
        m_out << usage();
        m_out.flush();
        return 0;
    }
    if (parser.isSet(versionOption)) {
        m_out << "vesmora-db " VESMORA_VERSION << Qt::endl;
        return 0;
    }
    std::optional<QString> password;
    if (parser.isSet(passwordOption)) {
        password = parser.value(passwordOption);
        // No timetable file has an empty password: one given is a slip, never the file's.
        if (password->isEmpty()) {
            return wrongUsage(
                QCoreApplication::translate("DbTool", "--password needs a password, not an empty text"));
        }
        if (*password == QLatin1String("-")) {
            password = m_in.readLine();
            if (password->isEmpty()) {
                return fail(QCoreApplication::translate(
                    "DbTool", "--password -: the first line of standard input is empty"));
            }
        }
    }
    const auto valueOf = [&parser](const QCommandLineOption& option) {
        return parser.isSet(option) ? std::optional<QString>(parser.value(option)) : std::nullopt;
    };
    return runCommand(parser.positionalArguments(), parser.isSet(replaceOption), parser.isSet(forceOption),
                      parser.isSet(sharedOption), valueOf(fromOption), valueOf(toOption), password);
}

DbTool::Words DbTool::folderAndRest(const QStringList& words, bool dirGiven) const {
    if (dirGiven) {
        return {words.first(), words.mid(1)};
    }
    return {m_defaultFolder, words};
}

int DbTool::runCommand(const QStringList& words, bool replace, bool force, bool shared,
                       const std::optional<QString>& from, const std::optional<QString>& to,
                       const std::optional<QString>& password) {
    const QString command = words.value(0);
    if (replace && command != QLatin1String("import")) {
        return wrongUsage(QCoreApplication::translate("DbTool", "--replace belongs to import"));
    }
    if ((from || to) && command != QLatin1String("history")) {
        return wrongUsage(QCoreApplication::translate("DbTool", "--from and --to belong to history"));
    }
    if (shared && command != QLatin1String("history")) {
        return wrongUsage(QCoreApplication::translate("DbTool", "--shared belongs to history"));
    }
    if (force && (command != QLatin1String("calendar") ||
                  (words.value(1) != QLatin1String("set") && words.value(1) != QLatin1String("import")))) {
        return wrongUsage(
            QCoreApplication::translate("DbTool", "--force belongs to calendar set and calendar import"));
    }
    try {
        if (command == QLatin1String("calendar")) {
            return calendar(words.mid(1), force, password);
        }
        if (command == QLatin1String("history")) {
            return history(words.mid(1), shared, from, to, password);
        }
        if (command == QLatin1String("share")) {
            return share(words.mid(1), password);
        }
        if (command == QLatin1String("unshare")) {
            return unshare(words.mid(1));
        }
        // The count of words each command takes after DIR; one word more is DIR first.
        const QStringList given = words.mid(1);
        qsizetype taken = -1;
        if (command == QLatin1String("create") || command == QLatin1String("export")) {
            taken = 0;
        } else if (command == QLatin1String("import") || command == QLatin1String("get")) {
            taken = 1;
        } else if (command == QLatin1String("set")) {
            taken = 2;
        }
        if (taken >= 0 && (given.size() == taken || given.size() == taken + 1)) {
            const auto [folder, rest] = folderAndRest(given, given.size() > taken);
            const QString key = passwordFor(folder, password);
            if (command == QLatin1String("create")) {
                return create(folder, key);
            }
            if (command == QLatin1String("export")) {
                return exportCsv(folder, key);
            }
            if (command == QLatin1String("import")) {
                return importCsv(folder, rest.at(0), replace, key);
            }
            if (command == QLatin1String("get")) {
                return getSetting(folder, rest.at(0), key);
            }
            return setSetting(folder, rest.at(0), rest.at(1), key);
        }
    } catch (const Error& error) {
        return fail(error.message());
    }
    m_err << usage();
    m_err.flush();
    return 2;
}

// The password given on the command line, else the one the program opens that folder's file with: the
// installed bell's settings for its own data folder, the folder's own settings file for any other.
QString DbTool::passwordFor(const QString& folder, const std::optional<QString>& given) const {
    if (given) {
        return *given;
    }
    return settingsFor(folder).databasePassword;
}

bool DbTool::isBellsOwn(const QString& folder) const {
    return !m_program.isPortable() && QFileInfo(folderPath(folder)).canonicalFilePath() ==
                                          QFileInfo(m_program.data()).canonicalFilePath();
}

AppSettings DbTool::settingsFor(const QString& folder) const {
    return isBellsOwn(folder) ? AppSettings::load(m_program) : AppSettings::load(folderPath(folder));
}

QString DbTool::settingsFileFor(const QString& folder) const {
    // The installed bell's own are the user's settings, read over the machine's.
    return isBellsOwn(folder) ? m_program.settingsFiles().last()
                              : folderPath(folder) + ProgramFolders::settingsFileName();
}

std::unique_ptr<SharedWrites> DbTool::sharedWritesFor(const QString& folder) const {
    const QString conninfo = settingsFor(folder).sharedTimetable;
    if (conninfo.trimmed().isEmpty()) {
        return nullptr;
    }
    // A tool may wait for the connect timeout: each change is written on the server here and now.
    return std::make_unique<ServerWrites>(conninfo);
}

int DbTool::create(const QString& folder, const QString& password) {
    const QString path = folderPath(folder) + StoreSchema::kFileName;
    if (QFile::exists(path)) {
        return fail(
            QCoreApplication::translate("DbTool", "%1 exists already; it is left as it is").arg(path));
    }
    // The machine's shared folder is its group's; any other timetable is its owner's alone.
    const bool forGroup = ProgramFolders::isMachineDataFolder(folder);
    restrictNewFiles(forGroup);
    if (!QDir().mkpath(folder)) {
        return fail(QCoreApplication::translate("DbTool", "cannot make the folder %1").arg(folder));
    }
    const QString problem = TimetableStore::create(path, password);
    if (!problem.isEmpty()) {
        return fail(QCoreApplication::translate("DbTool", "cannot create %1: %2").arg(path, problem));
    }
    giveNewFileMode(path, forGroup);
    m_out << "created " << path << " (" << fileModeText(path) << ')' << Qt::endl;
    return 0;
}

int DbTool::importCsv(const QString& folder, const QString& csvPath, bool replace, const QString& password) {
    CsvReader reader;
    if (const QString problem = readCsvFile(csvPath, StoreSchema::kTimetableFields, reader);
        !problem.isEmpty()) {
        return fail(problem);
    }
    const auto& records = reader.records();
    TimetableStore store;
    openStore(store, folder, password);
    const std::unique_ptr<SharedWrites> shared = sharedWritesFor(folder);
    store.setSharedWrites(shared.get());
    std::vector<int> lengths;
    for (const QString& name : StoreSchema::kTimetableFields) {
        lengths.push_back(store.columnLength(name));
    }
    // Every line is checked before the file is touched, so a bad line leaves the timetable as it was.
    std::vector<Session> sessions;
    QStringList warnings;
    for (size_t i = 1; i < records.size(); ++i) {
        ReadRecord read = readRecord(store, lengths, records[i].fields);
        const QString where = QStringLiteral("%1:%2").arg(csvPath, QString::number(records[i].line));
        if (!read.problem.isEmpty()) {
            return fail(QCoreApplication::translate("DbTool", "%1: %2; nothing was imported")
                            .arg(where, read.problem));
        }
        for (const QString& warning : read.warnings) {
            warnings << QCoreApplication::translate("DbTool", "%1: warning: %2").arg(where, warning);
        }
        sessions.push_back(std::move(read.session));
    }
    for (const QString& warning : warnings) {
        m_err << "vesmora-db: " << oneLine(warning) << '\n';
    }
    m_err.flush();
    try {
        if (replace) {
            store.replaceAll(sessions);
        } else {
            store.addAll(sessions);
        }
    } catch (const Error& error) {
        return fail(QCoreApplication::translate("DbTool", "%1: %2; nothing was imported")
                        .arg(csvPath, error.message()));
    }
    m_out << "imported " << sessions.size() << " sessions" << Qt::endl;
    return 0;
}

int DbTool::exportCsv(const QString& folder, const QString& password) {
    TimetableStore store;
    openStore(store, folder, password);
    // Reading everything before the header is written keeps standard output empty when the store
    // throws. listCalendar and history keep the same order.
    const std::vector<Session> sessions = store.sessions();
    m_out << CsvWriter::record(StoreSchema::kTimetableFields);
    for (const Session& session : sessions) {
        // storedFields has to give its texts in the order of the header written above.
        m_out << CsvWriter::record(storedFields(session));
    }
    m_out.flush();
    return 0;
}

int DbTool::setSetting(const QString& folder, const QString& code, const QString& value,
                       const QString& password) {
    // A value the program does not understand would be read as another one at its next start.
    const SettingValues* setting = knownSetting(code);
    if (!setting) {
        return fail(unknownSetting(code));
    }
    if (!setting->values.contains(value)) {
        return fail(QCoreApplication::translate("DbTool", "%1 takes %2, not '%3'")
                        .arg(code, setting->described, value));
    }
    TimetableStore store;
    openStore(store, folder, password);
    if (!store.setSetting(code, value)) {
        return fail(QCoreApplication::translate("DbTool", "there is no setting %1 in the file").arg(code));
    }
    return 0;
}

int DbTool::getSetting(const QString& folder, const QString& code, const QString& password) {
    if (!knownSetting(code)) {
        return fail(unknownSetting(code));
    }
    TimetableStore store;
    openStore(store, folder, password);
    const std::optional<QString> value = store.setting(code);
    if (!value) {
        return fail(QCoreApplication::translate("DbTool", "there is no setting %1 in the file").arg(code));
    }
    m_out << *value << Qt::endl;
    return 0;
}

std::optional<int> DbTool::wrongArguments(const QString& command, const QStringList& names,
                                          qsizetype required, const QStringList& given) {
    const QString form = (QStringList{command, QStringLiteral("[DIR]")} + names).join(QLatin1Char(' '));
    if (given.size() < required) {
        return fail(QCoreApplication::translate("DbTool", "%1 needs %2: %3")
                        .arg(command, names.at(given.size()), form));
    }
    if (given.size() > names.size()) {
        return wrongUsage(QCoreApplication::translate("DbTool", "too many arguments: %1").arg(form));
    }
    return std::nullopt;
}

int DbTool::calendar(const QStringList& words, bool force, const std::optional<QString>& password) {
    const QString action = words.value(0);
    const QStringList given = words.mid(1);
    const QString command = QStringLiteral("calendar ") + action;
    if (action.isEmpty()) {
        return fail(QCoreApplication::translate("DbTool", "calendar needs set, clear, list or import"));
    }
    if (action == QLatin1String("set")) {
        // FROM CODE NOTE and DIR FROM CODE have one count: a first word that reads as dates is FROM.
        const auto [folder, rest] = folderAndRest(given, !given.isEmpty() && !readsAsDates(given.first()));
        if (const auto code = wrongArguments(
                command, {QStringLiteral("FROM[..TO]"), QStringLiteral("CODE"), QStringLiteral("[NOTE]")}, 2,
                rest)) {
            return *code;
        }
        return markDays(folder, rest.at(0), rest.at(1), rest.value(2), force, passwordFor(folder, password));
    }
    // The other forms are told apart from the same form with DIR by their count of words.
    if (action == QLatin1String("clear")) {
        const auto [folder, rest] = folderAndRest(given, given.size() > 1);
        if (const auto code = wrongArguments(command, {QStringLiteral("FROM[..TO]")}, 1, rest)) {
            return *code;
        }
        return clearDays(folder, rest.at(0), passwordFor(folder, password));
    }
    if (action == QLatin1String("list")) {
        const auto [folder, rest] = folderAndRest(given, !given.isEmpty());
        if (const auto code = wrongArguments(command, {}, 0, rest)) {
            return *code;
        }
        return listCalendar(folder, passwordFor(folder, password));
    }
    if (action == QLatin1String("import")) {
        const auto [folder, rest] = folderAndRest(given, given.size() > 1);
        if (const auto code = wrongArguments(command, {QStringLiteral("FILE")}, 1, rest)) {
            return *code;
        }
        return importCalendar(folder, rest.at(0), force, passwordFor(folder, password));
    }
    return wrongUsage(QCoreApplication::translate(
                          "DbTool", "calendar has no command %1; it has set, clear, list and import")
                          .arg(action));
}

int DbTool::markDays(const QString& folder, const QString& dates, const QString& code, const QString& note,
                     bool force, const QString& password) {
    const DateRange range = dateRange(dates);
    if (!range.problem.isEmpty()) {
        return fail(range.problem);
    }
    TimetableStore store;
    openStore(store, folder, password);
    const std::unique_ptr<SharedWrites> shared = sharedWritesFor(folder);
    store.setSharedWrites(shared.get());
    try {
        store.markDays(range.from, range.to, code, note,
                       force ? TimetableStore::CodeCheck::kAnyCode
                             : TimetableStore::CodeCheck::kSessionsNeeded);
    } catch (const UnusedDayCodeError& error) {
        return fail(error.message() +
                    QCoreApplication::translate("DbTool", ". Use --force to mark it anyway."));
    }
    return 0;
}

int DbTool::clearDays(const QString& folder, const QString& dates, const QString& password) {
    const DateRange range = dateRange(dates);
    if (!range.problem.isEmpty()) {
        return fail(range.problem);
    }
    TimetableStore store;
    openStore(store, folder, password);
    const std::unique_ptr<SharedWrites> shared = sharedWritesFor(folder);
    store.setSharedWrites(shared.get());
    store.clearDays(range.from, range.to);
    return 0;
}

int DbTool::listCalendar(const QString& folder, const QString& password) {
    TimetableStore store;
    openStore(store, folder, password);
    const std::vector<CalendarEntry> entries = store.calendar();
    m_out << CsvWriter::record(kCalendarFields);
    for (const CalendarEntry& entry : entries) {
        // The header and the date form are those that importCalendar expects.
        m_out << CsvWriter::record({entry.date.toString(Qt::ISODate), entry.day, entry.note});
    }
    m_out.flush();
    return 0;
}

int DbTool::importCalendar(const QString& folder, const QString& csvPath, bool force,
                           const QString& password) {
    CsvReader reader;
    if (const QString problem = readCsvFile(csvPath, kCalendarFields, reader); !problem.isEmpty()) {
        return fail(problem);
    }
    const auto& records = reader.records();
    TimetableStore store;
    openStore(store, folder, password);
    const std::unique_ptr<SharedWrites> shared = sharedWritesFor(folder);
    store.setSharedWrites(shared.get());
    // Every line is checked before the file is touched, so a bad line leaves the calendar as it was.
    std::vector<CalendarEntry> entries;
    QHash<QDate, int> lineOfDate;
    const QStringList days = force ? QStringList() : store.sessionDays();
    for (size_t i = 1; i < records.size(); ++i) {
        ReadEntry read = readEntry(store, records[i].fields);
        const int line = records[i].line;
        if (read.problem.isEmpty() && !force) {
            if (const QString unused = TimetableStore::unusedDayCode(read.entry.day, days);
                !unused.isEmpty()) {
                return fail(QCoreApplication::translate(
                                "DbTool", "%1:%2: %3; nothing was imported. Use --force to import it anyway.")
                                .arg(csvPath)
                                .arg(line)
                                .arg(unused));
            }
        }
        // Of two lines for one date, one would be lost without a word.
        if (read.problem.isEmpty() && lineOfDate.contains(read.entry.date)) {
            read.problem = QCoreApplication::translate("DbTool", "TheDate %1 is on line %2 already")
                               .arg(read.entry.date.toString(Qt::ISODate))
                               .arg(lineOfDate.value(read.entry.date));
        }
        if (!read.problem.isEmpty()) {
            return fail(QCoreApplication::translate("DbTool", "%1:%2: %3; nothing was imported")
                            .arg(csvPath)
                            .arg(line)
                            .arg(read.problem));
        }
        lineOfDate.insert(read.entry.date, line);
        entries.push_back(std::move(read.entry));
    }
    // A file of no entries leaves a file made before the calendar without its table.
    if (!entries.empty()) {
        try {
            store.setCalendarEntries(entries);
        } catch (const Error& error) {
            return fail(QCoreApplication::translate("DbTool", "%1: %2; nothing was imported")
                            .arg(csvPath, error.message()));
        }
    }
    m_out << "imported " << entries.size() << " calendar entries" << Qt::endl;
    return 0;
}

int DbTool::history(const QStringList& words, bool shared, const std::optional<QString>& from,
                    const std::optional<QString>& to, const std::optional<QString>& password) {
    const auto [folder, rest] = folderAndRest(words, !words.isEmpty());
    if (const auto code = wrongArguments(QStringLiteral("history"), {}, 0, rest)) {
        return *code;
    }
    const QDate first = from ? isoDate(*from) : QDate();
    const QDate last = to ? isoDate(*to) : QDate();
    if (from && !first.isValid()) {
        return fail(notADate(*from));
    }
    if (to && !last.isValid()) {
        return fail(notADate(*to));
    }
    if (from && to && last < first) {
        return fail(endsBeforeItBegins(first, last));
    }
    if (shared) {
        return sharedHistory(folder, first, last);
    }
    TimetableStore store;
    openStore(store, folder, passwordFor(folder, password));
    const std::vector<RingRecord> records = store.history(first, last);
    m_out << CsvWriter::record(kHistoryFields);
    for (const RingRecord& record : records) {
        m_out << CsvWriter::record(historyFields(record));
    }
    m_out.flush();
    return 0;
}

int DbTool::sharedHistory(const QString& folder, const QDate& from, const QDate& to) {
    const QString conninfo = settingsFor(folder).sharedTimetable;
    if (conninfo.isEmpty()) {
        return fail(
            QCoreApplication::translate(
                "DbTool", "%1 is not shared: its settings have no SharedTimetable; see vesmora-db share")
                .arg(folderPath(folder)));
    }
    ServerConnection server(conninfo);
    const std::vector<SharedHistory::StationRecord> records =
        SharedHistory::read(server.db(), conninfo, from, to);
    m_out << CsvWriter::record(QStringList{QStringLiteral("Station")} + kHistoryFields);
    for (const SharedHistory::StationRecord& record : records) {
        m_out << CsvWriter::record(QStringList{record.station} + historyFields(record.record));
    }
    m_out.flush();
    return 0;
}

int DbTool::share(const QStringList& words, const std::optional<QString>& password) {
    // CONNINFO alone, or DIR and CONNINFO: told apart by their count.
    const auto [folder, rest] = folderAndRest(words, words.size() > 1);
    if (const auto code = wrongArguments(QStringLiteral("share"), {QStringLiteral("CONNINFO")}, 1, rest)) {
        return *code;
    }
    const QString conninfo = rest.at(0);
    if (QString problem; !SharedConnection::isValid(conninfo, &problem)) {
        return wrongUsage(
            QCoreApplication::translate("DbTool", "CONNINFO is no libpq connection string or URI: %1")
                .arg(problem));
    }
    TimetableStore store;
    openStore(store, folder, passwordFor(folder, password));
    ServerConnection server(conninfo);
    const SharedTimetable::Shared shared = SharedTimetable::share(server.db(), conninfo, store);
    const QString settingsFile = settingsFileFor(folder);
    if (!QDir().mkpath(QFileInfo(settingsFile).absolutePath())) {
        return fail(QCoreApplication::translate("DbTool", "cannot make the folder of %1").arg(settingsFile));
    }
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(kSharedTimetableKey, conninfo);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            return fail(QCoreApplication::translate(
                            "DbTool", "cannot write %1; the file is in step with the server, but the bell "
                                      "will not follow it")
                            .arg(settingsFile));
        }
    }
    const QString host = SharedConnection::serverName(conninfo);
    m_out << oneLine(shared.uploaded
                         ? QCoreApplication::translate("DbTool", "%1 gave the server on %2 its %3")
                               .arg(store.path(), host, sessionsAndEntries(shared.snapshot))
                         : QCoreApplication::translate("DbTool", "%1 took the %3 of the server on %2")
                               .arg(store.path(), host, sessionsAndEntries(shared.snapshot)))
          << '\n'
          << oneLine(QCoreApplication::translate(
                         "DbTool",
                         "SharedTimetable is set in %1; the bell follows the server from its next start")
                         .arg(settingsFile))
          << Qt::endl;
    return 0;
}

int DbTool::unshare(const QStringList& words) {
    const auto [folder, rest] = folderAndRest(words, !words.isEmpty());
    if (const auto code = wrongArguments(QStringLiteral("unshare"), {}, 0, rest)) {
        return *code;
    }
    const QString settingsFile = settingsFileFor(folder);
    if (!QFileInfo::exists(settingsFile) ||
        !QSettings(settingsFile, QSettings::IniFormat).contains(kSharedTimetableKey)) {
        m_out << oneLine(
                     QCoreApplication::translate("DbTool", "%1 sets no SharedTimetable; nothing was changed")
                         .arg(settingsFile))
              << Qt::endl;
        return 0;
    }
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.remove(kSharedTimetableKey);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        return fail(QCoreApplication::translate("DbTool", "cannot write %1").arg(settingsFile));
    }
    m_out << oneLine(QCoreApplication::translate(
                         "DbTool", "SharedTimetable is removed from %1; the timetable stays as it is")
                         .arg(settingsFile))
          << Qt::endl;
    return 0;
}
