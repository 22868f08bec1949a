#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// The database tool: makes a new timetable file, imports and exports the timetable as CSV,
// and reads and sets the saved settings.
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
    int fail(const QString& message);       // exit code 1
    int wrongUsage(const QString& message); // exit code 2, with the usage

    QTextStream& m_out;
    QTextStream& m_err;
    QTextStream& m_in;
};
