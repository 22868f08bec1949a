#pragma once

#include "Announcer.h"
#include "AppSettings.h"
#include "CalendarDialog.h"
#include "DayFilterModel.h"
#include "FormatSettings.h"
#include "HandlerGuard.h"
#include "HistoryDialog.h"
#include "RingScheduler.h"
#include "Services.h"
#include "TimetableModel.h"
#include "TimetableStore.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class MainWindow;
}
class AlignedSecondTimer;
class BellPopup;
class EditorPanel;
class QPushButton;
class RecorderPanel;
class SettingsPanel;
class TrayController;
struct BellPages;

// The main window: a view of the ring scheduler (the clock, the last and the next session, the day's
// grid), the frame of watch and edit mode, and the composition point of the editing form, the
// recorder, the settings panel and the tray icon. It opens the bell popup at every ring.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWatchHeight = 471;
    static constexpr int kEditHeight = 600;
    static constexpr int kHistoryDays = 400;

    MainWindow(Services services, AppSettings settings, RegionalTime regional, QString programFilePath,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString endOfDayCaption() {
        return QStringLiteral("No more activity for this day, you may close this program if you want.");
    }

    // The folder of the program's file, with a trailing separator.
    static QString programFolderOf(const QString& programFilePath);

    // The start-up sequence: the store, the saved settings, today's sessions from now on, and the window
    // and its icon on the desktop. It runs at creation and again for every new day.
    void startDay();
    // Puts the cursor on the first session of the day whose start has not passed.
    void skipPassedSessions(int graceSeconds = 0);
    // The second timer's tick: the clock shown, and a session rung when it is due.
    void tick();
    // The bell popup shown by hand; a popup still open stays beneath the new one.
    void viewBellPopup();
    // From watch mode into edit mode and back; a changed row the store refuses keeps edit mode.
    void toggleEditMode();
    // The window out of the way, as "Minimize" and the window manager's close button do.
    void minimize();
    // "EXIT": the only way the bell ends.
    void exitBell();
    // A changed row written at once, showing nothing: for the session's save and the display's loss.
    void writePendingChange();
    void toggleDeveloperPanel();

    bool isWatching() const { return m_watching; }
    const QString& programFolder() const { return m_programFolder; }
    const QString& todayCode() const { return m_todayCode; }

    TimetableModel& timetable() { return m_timetable; }
    DayFilterModel& days() { return m_days; }
    EditorPanel& editor() { return *m_editor; }
    RecorderPanel& recorder() { return *m_recorder; }
    SettingsPanel& settings() { return *m_settingsPanel; }
    const RingScheduler& scheduler() const { return m_scheduler; }
    // The bell popup most recently opened, until a popup closes.
    BellPopup* bellPopup() const { return m_bellPopup; }
    // Edit mode's Calendar and History windows, while they are open.
    CalendarDialog* calendarWindow() const { return m_calendarWindow; }
    HistoryDialog* historyWindow() const { return m_historyWindow; }
    // Opened from edit mode; each stays open beside the main window until closed.
    void openCalendar();
    void openHistory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A window manager's close button hides the window as "Minimize" does; only "EXIT" ends the bell.
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The announcement of the session that has just rung, and its popup; returns when both are over.
    virtual void announce(const Session& session);
    // Closes a popup still open and shows a new one; returns when it has been closed.
    virtual void openBellPopup();

private:
    void setUpWindow();
    void setUpEditMode();
    void setUpDesktop();
    // Connects a button's click to its handler, run through the guard.
    void connectClick(QPushButton* button, std::function<void()> handler);
    // The window at that height inside the screen's available area, at its place where it fits.
    void placeWindow(int height);
    // The top bar's right-hand controls stay in the window when it is narrower than designed.
    void keepTopBarInView();
    void placeWithItsFrame();
    void setProcessFormats();
    // Opens the timetable file; a password it refuses is asked for again until one opens it or none is
    // given.
    void openStore();
    void selectToday();
    // A calendar change that takes in the bell's day: its code now, its sessions when edit mode ends.
    void applyCalendarChange(const QDate& from, const QDate& to);
    // Today's day code from the calendar, else the weekday's, and whether it is a day off.
    void chooseDayCode(const QDate& date);
    // Today's sessions as the timetable holds them, in the order they ring; on a day off the weekday's,
    // which pass without ringing.
    std::vector<Session> todaysSessions() const;
    // Into the history; a record that cannot be written never stops the bell.
    void recordInHistory(const RingRecord& record);
    void recordMisses(const RingScheduler::Misses& misses, const QDateTime& at);
    // The grid and the next session's boxes follow the scheduler's cursor.
    void showSchedulerCursor();
    // The grid's current row shown in the boxes of the next session.
    void showNextSession();
    // The clock text changed, or the day did: a session is rung when one is due.
    void ringDueSession();
    void ringSession(const Session& session);
    // The ring under way into the history, with what its sound played.
    void recordRing();
    // Records older than kHistoryDays go at start-up, so that the file does not grow without end.
    void pruneHistory();
    void showBellPopup(bool replaceOpen);
    BellPages bellPages() const;
    // The sessions of the current day filter and the position of the next one, as JSON.
    QString timetableFragment() const;
    // The window's place, the tray icon, the taskbar button and the window shown or hidden: the steps no
    // failure skips.
    void showOnTheDesktop();
    void dropTaskbarButton();
    void showOrHide();
    void bringToFront();

    std::unique_ptr<Ui::MainWindow> ui;
    Services m_services;
    AppSettings m_settings;
    QString m_programFilePath;
    HandlerGuard m_guard;

    FormatSettings m_formats;
    TimetableStore m_store;
    TimetableModel m_timetable;
    DayFilterModel m_days;
    // The sessions that ring today, whatever day the grid shows.
    DayFilterModel m_ringDay;
    RingScheduler m_scheduler;
    Announcer m_announcer;
    EditorPanel* m_editor = nullptr;
    RecorderPanel* m_recorder = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    TrayController* m_tray = nullptr;
    AlignedSecondTimer* m_secondTimer = nullptr;
    BellPopup* m_bellPopup = nullptr;
    QPointer<CalendarDialog> m_calendarWindow;
    QPointer<HistoryDialog> m_historyWindow;

    int m_designedWidth = 0;
    int m_wantedHeight = 0;
    // The frame the window was last placed with; the window manager's frame comes once it is mapped.
    QMargins m_placedFrame;
    // The top bar's controls that keep their distance from its right edge, at their designed left edges.
    std::vector<std::pair<QWidget*, int>> m_rightOfTopBar;
    int m_nextActivityWidth = 0;

    // Set by "EXIT": the windows may close now.
    bool m_exiting = false;
    bool m_watching = false;
    QString m_programFolder;
    QString m_todayCode;
    bool m_dayOff = false;
    QString m_dayNote;
    // Sessions passed over when a day starts: at the program's start, or later when the clock jumped.
    QString m_passedReason = RingOutcome::kPassedAtStart;
    // The ring under way, for its record once its sound is over.
    RingRecord m_ringing;
};
