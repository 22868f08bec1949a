#pragma once

#include "AutoStart.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace Ui {
class MainWindow;
}
struct AppSettings;
class HandlerGuard;
class Shell;
class TimetableStore;

// The settings panel: the saved settings (the window hidden at start, the program started with the
// desktop), "Run at StartUp" and its undoing, and the two web links.
class SettingsPanel : public QObject {
    Q_OBJECT

public:
    SettingsPanel(Ui::MainWindow& ui, TimetableStore& store, AutoStart& autoStart, Shell& shell,
                  const AppSettings& settings, QString programFilePath, const HandlerGuard& guard,
                  QObject* parent = nullptr);

    void setProgramFolder(const QString& folder) { m_folder = folder; }
    // An installed program starts with its user's desktop alone: each account has its own timetable.
    void setUserAutoStartOnly(bool userOnly) { m_userAutoStartOnly = userOnly; }

    // What the settings row RunOne says: registered, released, not yet decided (a fresh file), none.
    enum class RunAtStart { Missing, Undecided, Registered, Released, Other };

    // Reads and shows the saved settings; the first run registers the program to start with the desktop.
    void readSavedSettings();
    // As read at the day's start, or as checked since: the next day's start reads the saved value again.
    bool hideAtStart() const { return m_hideAtStart; }
    RunAtStart runAtStart() const { return m_runAtStart; }

    // "Run at StartUp"; the first run falls back to the current user's location. Throws
    // AutoStartError saying why the location could not be changed.
    void registerAutoStart(bool firstRun = false);
    void unregisterAutoStart();
    // Saves whether the window is hidden at start.
    void saveSettings();
    void openDonationForm();
    void openDownloadPage();

private:
    void setAutoStart(bool registered, AutoStart::Scope scope);
    // The start-up buttons as RunOne says; a value they cannot show leaves them as they are.
    void showRunAtStart();
    // Stores the value in the settings row of that code; a missing row is skipped.
    void saveSetting(const QString& code, const QString& value);

    Ui::MainWindow& ui;
    TimetableStore& m_store;
    AutoStart& m_autoStart;
    Shell& m_shell;
    const AppSettings& m_settings;
    QString m_programFilePath;
    const HandlerGuard& m_guard;
    QString m_folder;
    bool m_hideAtStart = false;
    bool m_userAutoStartOnly = false;
    RunAtStart m_runAtStart = RunAtStart::Missing;
};
