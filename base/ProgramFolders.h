#pragma once

#include <QString>
#include <QStringList>

// Where the program's files are. A portable folder (the program's own, holding the timetable or the
// settings file) keeps everything beside the program. An installed program keeps the timetable, its
// history and the recordings in the user's data folder, or in the one data folder the machine's settings
// name for every account, its settings in the user's configuration over the machine's, and reads its
// shipped tones and pages from the installed shared folder.
class ProgramFolders {
public:
    // Everything in that folder, as a program run from it beside its timetable.
    static ProgramFolders portable(const QString& folder);
    // The folders of the program whose file lies in programFolder.
    static ProgramFolders of(const QString& programFolder);

    bool isPortable() const { return m_portable; }
    // The data folder is the machine's, shared by the accounts of one group.
    bool isMachineWide() const { return m_machineWide; }
    // Each with a trailing separator.
    const QString& data() const { return m_data; }
    const QString& shared() const { return m_shared; }
    // The settings files, each read over the ones before it.
    const QStringList& settingsFiles() const { return m_settingsFiles; }

    // The file of that plain name in the data folder, else in the shared folder where it is there; the
    // data folder's path where it is in neither, so that a message names the first place looked at.
    QString fileNamed(const QString& name) const;

    // Whether that folder is the machine's data folder, whatever spelling names it.
    static bool isMachineDataFolder(const QString& folder);

    static QString settingsFileName() { return QStringLiteral("vesmora.ini"); }
    static QString dataFolderKey() { return QStringLiteral("DataFolder"); }

private:
    bool m_portable = true;
    bool m_machineWide = false;
    QString m_data;
    QString m_shared;
    QStringList m_settingsFiles;
};

// New files are made for their owner alone, or for the group of a machine's shared data folder too.
void restrictNewFiles(bool forGroup);
// The mode of a new file for its owner, and its group: for a file made by a library that asks for
// less than read and write for both (SQLite makes its files 0644 before the umask).
void giveNewFileMode(const QString& path, bool forGroup);
