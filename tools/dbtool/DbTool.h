#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// The database tool: makes a new timetable file, imports and exports the timetable as CSV, reads
// and sets the saved settings, keeps the calendar and lists the ring history.
class DbTool {
public:
    DbTool(QTextStream& out, QTextStream& err, QTextStream& in) : m_out(out), m_err(err), m_in(in) {}

    // The arguments without the program's name; gives the process's exit code.
    int run(const QStringList& arguments);

    static QString usage();

private:
    int create(const QString& folder, const QString& password);
    int importCsv(const QString& folder, const QString& csvPath, bool replace, const QString& password);
    int exportCsv(const QString& folder, const QString& password);
    int setSetting(const QString& folder, const QString& code, const QString& value, const QString& password);
    int getSetting(const QString& folder, const QString& code, const QString& password);
    int calendar(const QStringList& words, bool force, const std::optional<QString>& password);
    // force: a code that no session has is marked too.
    int markDays(const QString& folder, const QString& dates, const QString& code, const QString& note,
                 bool force, const QString& password);
    int clearDays(const QString& folder, const QString& dates, const QString& password);
    int listCalendar(const QString& folder, const QString& password);
    int importCalendar(const QString& folder, const QString& csvPath, bool force, const QString& password);
    int history(const QStringList& words, const std::optional<QString>& from,
                const std::optional<QString>& to, const std::optional<QString>& password);
    // The exit code when the arguments after a command's name do not fit its form (names, those from
    // `required` on optional); nullopt when they do.
    std::optional<int> wrongArguments(const QString& command, const QStringList& names, qsizetype required,
                                      const QStringList& given);
    int fail(const QString& message);       // exit code 1
    int wrongUsage(const QString& message); // exit code 2, with the usage

    QTextStream& m_out;
    QTextStream& m_err;
    QTextStream& m_in;
};
