#include "DbTool.h"

#include "AppSettings.h"
#include "CsvReader.h"
#include "CsvWriter.h"
#include "Database.h"
#include "Errors.h"
#include "StoreSchema.h"
#include "Table.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QStringList kMediaCodes = {QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("M")};

// The saved settings the program reads, each with the values it understands.
struct SettingValues {
    QString code;
    QStringList values;
    QString described;
};
const SettingValues kSettings[] = {
    {QStringLiteral("HIDE"), {QStringLiteral("Y"), QStringLiteral("N")}, QStringLiteral("Y or N")},
    {QStringLiteral("RunOne"),
     {QStringLiteral("Y"), QStringLiteral("N"), QString()},
     QStringLiteral("Y, N or nothing")},
};

// The setting of that code, or nullptr when the program has no such setting.
const SettingValues* knownSetting(const QString& code) {
    for (const SettingValues& setting : kSettings) {
        if (setting.code == code) {
            return &setting;
        }
    }
    return nullptr;
}

QString unknownSetting(const QString& code) {
    return QStringLiteral("there is no setting %1; the settings are HIDE and RunOne").arg(code);
}

// The line, from 1, of the first byte that is not UTF-8, or 0 when all the text is. No UTF-8
// sequence holds a line feed byte, so each line is checked alone.
int firstLineNotUtf8(QByteArrayView bytes) {
    qsizetype start = 0;
    for (int line = 1;; ++line) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (!bytes.sliced(start, (end < 0 ? bytes.size() : end) - start).isValidUtf8()) {
            return line;
        }
        if (end < 0) {
            return 0;
        }
        start = end + 1;
    }
}

QString folderPath(const QString& folder) {
    return QDir::toNativeSeparators(QDir(folder).absolutePath() + QLatin1Char('/'));
}

// A time in the CSV form H:MM:SS or HH:MM:SS.
std::optional<QTime> csvTime(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$"));
    const auto match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// The store of one folder, opened as the program opens it.
struct Store {
    Store(const QString& folder, const QString& password)
        : database(QStringLiteral("dbVesmora"), formats, nullptr),
          timetable(database, QStringLiteral("tblJADUAL"), StoreSchema::kTimetable),
          settings(database, QStringLiteral("tblSETINGAN"), StoreSchema::kSettings) {
        database.SetDatabaseFileName(folderPath(folder) + StoreSchema::kFileName);
        database.SetPassword(password);
        database.Open();
    }

    bool findSetting(const QString& code) {
        settings.Open();
        settings.SetIndexName(QStringLiteral("iKODE"));
        return settings.FindKey(code);
    }

    FormatSettings formats;
    Database database;
    Table timetable;
    Table settings;
};

// Checks one CSV record; the text of what is wrong, or empty.
QString checkRecord(const QStringList& fields) {
    const QStringList& names = StoreSchema::kTimetableFields;
    if (fields.size() != names.size()) {
        return QStringLiteral("%1 fields instead of %2").arg(fields.size()).arg(names.size());
    }
    if (!StoreSchema::kDayCodes.contains(fields.at(0))) {
        return QStringLiteral("TheDay '%1' is not one of %2")
            .arg(fields.at(0), StoreSchema::kDayCodes.join(QLatin1Char(' ')));
    }
    if (!csvTime(fields.at(1))) {
        return QStringLiteral("SesStart '%1' is not a time of the form HH:MM:SS").arg(fields.at(1));
    }
    if (!fields.at(2).isEmpty() && !csvTime(fields.at(2))) {
        return QStringLiteral("SesStop '%1' is not empty nor a time of the form HH:MM:SS").arg(fields.at(2));
    }
    if (!kMediaCodes.contains(fields.at(6))) {
        return QStringLiteral("Media '%1' is not T, W or M").arg(fields.at(6));
    }
    return QString();
}

} // namespace

QString DbTool::usage() {
    return QStringLiteral(
        "usage: vesmora-db [--password PASSWORD|-] COMMAND DIR ...\n"
        "  create DIR                     make a new DIR/jadual.ab with the two settings rows\n"
        "  import [--replace] DIR FILE    add the sessions of a CSV file (--replace: empty the timetable "
        "first)\n"
        "  export DIR                     write the timetable as CSV to standard output\n"
        "  set DIR CODE VALUE             set a saved setting (HIDE, RunOne)\n"
        "  get DIR CODE                   print a saved setting\n"
        "The password comes from DIR/vesmora.ini (DatabasePassword) or the shipped one;\n"
        "--password - reads it from the first line of standard input.\n");
}

int DbTool::fail(const QString& message) {
    m_err << "vesmora-db: " << message << Qt::endl;
    return 1;
}

int DbTool::wrongUsage(const QString& message) {
    m_err << "vesmora-db: " << message << '\n' << usage();
    m_err.flush();
    return 2;
}

int DbTool::run(const QStringList& arguments) {
    QStringList words;
    std::optional<QString> password;
    bool replace = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--password")) {
            if (i + 1 >= arguments.size()) {
                return wrongUsage(QStringLiteral("--password needs a value"));
            }
            password = arguments.at(++i);
            if (*password == QLatin1String("-")) {
                password = m_in.readLine();
            }
        } else if (argument == QLatin1String("--replace")) {
            replace = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            m_out << usage();
            return 0;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return wrongUsage(QStringLiteral("unknown option %1").arg(argument));
        } else {
            words << argument;
        }
    }
    if (words.size() < 2) {
        m_err << usage();
        return 2;
    }
    const QString command = words.at(0);
    const QString folder = words.at(1);
    if (replace && command != QLatin1String("import")) {
        return wrongUsage(QStringLiteral("--replace belongs to import"));
    }
    const QString key = password ? *password : AppSettings::load(folderPath(folder)).databasePassword;
    try {
        if (command == QLatin1String("create") && words.size() == 2) {
            return create(folder, key);
        }
        if (command == QLatin1String("import") && words.size() == 3) {
            return importCsv(folder, words.at(2), replace, key);
        }
        if (command == QLatin1String("export") && words.size() == 2) {
            return exportCsv(folder, key);
        }
        if (command == QLatin1String("set") && words.size() == 4) {
            return setSetting(folder, words.at(2), words.at(3), key);
        }
        if (command == QLatin1String("get") && words.size() == 3) {
            return getSetting(folder, words.at(2), key);
        }
    } catch (const Error& error) {
        return fail(error.message());
    }
    m_err << usage();
    return 2;
}

int DbTool::create(const QString& folder, const QString& password) {
    const QString path = folderPath(folder) + StoreSchema::kFileName;
    if (QFile::exists(path)) {
        return fail(QStringLiteral("%1 exists already; it is left as it is").arg(path));
    }
    if (!QDir().mkpath(folder)) {
        return fail(QStringLiteral("cannot make the folder %1").arg(folder));
    }
    const QString problem = StoreSchema::createFile(path, password);
    if (!problem.isEmpty()) {
        return fail(QStringLiteral("cannot create %1: %2").arg(path, problem));
    }
    m_out << "created " << path << Qt::endl;
    return 0;
}

int DbTool::importCsv(const QString& folder, const QString& csvPath, bool replace, const QString& password) {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read %1: %2").arg(csvPath, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (const int line = firstLineNotUtf8(bytes)) {
        return fail(QStringLiteral("%1:%2: not UTF-8 text; nothing was imported").arg(csvPath).arg(line));
    }
    CsvReader reader;
    if (!reader.parse(QString::fromUtf8(bytes))) {
        return fail(QStringLiteral("%1:%2: %3; nothing was imported")
                        .arg(csvPath)
                        .arg(reader.errorLine())
                        .arg(reader.error()));
    }
    const auto& records = reader.records();
    if (records.empty() || records.front().fields != StoreSchema::kTimetableFields) {
        return fail(QStringLiteral("%1:%2: the first line must be %3; nothing was imported")
                        .arg(csvPath)
                        .arg(records.empty() ? 1 : records.front().line)
                        .arg(StoreSchema::kTimetableFields.join(QLatin1Char(','))));
    }
    // Every line is checked before the file is touched, so a bad line leaves the timetable as it was.
    for (size_t i = 1; i < records.size(); ++i) {
        const QString problem = checkRecord(records[i].fields);
        if (!problem.isEmpty()) {
            return fail(QStringLiteral("%1:%2: %3; nothing was imported")
                            .arg(csvPath)
                            .arg(records[i].line)
                            .arg(problem));
        }
    }

    Store store(folder, password);
    Table& table = store.timetable;
    table.Open();
    store.database.StartTransaction();
    int line = 0;
    try {
        if (replace) {
            table.EmptyTable();
        }
        for (size_t i = 1; i < records.size(); ++i) {
            line = records[i].line;
            const QStringList& fields = records[i].fields;
            table.Insert();
            for (qsizetype f = 0; f < fields.size(); ++f) {
                Field& field = table.FieldByName(StoreSchema::kTimetableFields.at(f));
                if (field.Kind() == FieldKind::TimeOfDay && !fields.at(f).isEmpty()) {
                    field.SetAsDateTime(QDateTime(Field::zeroDate(), *csvTime(fields.at(f)), Qt::UTC));
                } else {
                    field.SetAsString(fields.at(f));
                }
            }
            table.Post();
        }
        store.database.Commit();
    } catch (const Error& error) {
        table.Cancel();
        store.database.Rollback();
        return fail(
            QStringLiteral("%1:%2: %3; nothing was imported").arg(csvPath).arg(line).arg(error.message()));
    }
    m_out << "imported " << records.size() - 1 << " sessions" << Qt::endl;
    return 0;
}

int DbTool::exportCsv(const QString& folder, const QString& password) {
    Store store(folder, password);
    Table& table = store.timetable;
    table.Open();
    table.SetIndexName(QStringLiteral("iWeek"));
    table.First();
    m_out << CsvWriter::record(StoreSchema::kTimetableFields);
    for (int row = 0; row < table.RecordCount(); ++row) {
        table.SetRecNo(row);
        QStringList values;
        for (const QString& name : StoreSchema::kTimetableFields) {
            values << table.FieldByName(name).Value();
        }
        m_out << CsvWriter::record(values);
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
        return fail(QStringLiteral("%1 takes %2, not '%3'").arg(code, setting->described, value));
    }
    Store store(folder, password);
    if (!store.findSetting(code)) {
        return fail(QStringLiteral("there is no setting %1 in the file").arg(code));
    }
    store.settings.Edit();
    store.settings.FieldByName(StoreSchema::kSettingValue).SetAsString(value);
    store.settings.Post();
    return 0;
}

int DbTool::getSetting(const QString& folder, const QString& code, const QString& password) {
    if (!knownSetting(code)) {
        return fail(unknownSetting(code));
    }
    Store store(folder, password);
    if (!store.findSetting(code)) {
        return fail(QStringLiteral("there is no setting %1 in the file").arg(code));
    }
    m_out << store.settings.FieldByName(StoreSchema::kSettingValue).AsString() << Qt::endl;
    return 0;
}
