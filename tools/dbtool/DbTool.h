#pragma once

#include "AppSettings.h"
#include "ProgramFolders.h"

#include <QDate>

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <optional>
#include <utility>

struct AppSettings;
class SharedWrites;

// The database tool: makes a new timetable file, imports and exports the timetable as CSV, reads
// and sets the saved settings, keeps the calendar and lists the ring history.
class DbTool {
public:
    // program: the folders of the bell beside the tool; its data folder is the one a command acts on
    // when its DIR is left out, and the one whose password the bell's settings give.
    DbTool(QTextStream& out, QTextStream& err, QTextStream& in, ProgramFolders program)
        : m_out(out), m_err(err), m_in(in), m_program(std::move(program)), m_defaultFolder(m_program.data()) {
    }

    // The arguments without the program's name; gives the process's exit code.
    int run(const QStringList& arguments);

    QString usage() const;

private:
    QString passwordFor(const QString& folder, const std::optional<QString>& given) const;
    // The server a station of that folder writes its timetable and calendar to first; nullptr when it
    // keeps its own.
    std::unique_ptr<SharedWrites> sharedWritesFor(const QString& folder) const;
    // Whether the folder is the installed bell's own data folder, whose settings are the bell's.
    bool isBellsOwn(const QString& folder) const;
    // The settings the bell reads for that folder, and the file a change of them is written to.
    AppSettings settingsFor(const QString& folder) const;
    QString settingsFileFor(const QString& folder) const;
    // The folder a command names and the words after it: DIR is the first word when dirGiven.
    struct Words {
        QString folder;
        QStringList rest;
    };
    Words folderAndRest(const QStringList& words, bool dirGiven) const;
    int runCommand(const QStringList& words, bool replace, bool force, bool shared,
                   const std::optional<QString>& from, const std::optional<QString>& to,
                   const std::optional<QString>& password);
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
    int history(const QStringList& words, bool shared, const std::optional<QString>& from,
                const std::optional<QString>& to, const std::optional<QString>& password);
    int sharedHistory(const QString& folder, const QDate& from, const QDate& to);
    int share(const QStringList& words, const std::optional<QString>& password);
    int unshare(const QStringList& words);
    // The exit code when the arguments after a command's name and DIR do not fit its form ([DIR] and the
    // names, those from `required` on optional); nullopt when they do.
    std::optional<int> wrongArguments(const QString& command, const QStringList& names, qsizetype required,
                                      const QStringList& given);
    int fail(const QString& message);       // exit code 1
    int wrongUsage(const QString& message); // exit code 2, with the usage

    QTextStream& m_out;
    QTextStream& m_err;
    QTextStream& m_in;
    const ProgramFolders m_program;
    const QString m_defaultFolder;
};
