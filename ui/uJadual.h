#pragma once

#include "Announcer.h"
#include "AppSettings.h"
#include "AutoStart.h"
#include "DayFilterModel.h"
#include "FormatSettings.h"
#include "HandlerGuard.h"
#include "RingScheduler.h"
#include "Services.h"
#include "TimetableModel.h"
#include "TimetableStore.h"
#include "TrayIcon.h"

#include <QDate>
#include <QMargins>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TfrmMain;
}
class AlignedSecondTimer;
class EditorPanel;
class QLineEdit;
class QPushButton;
class BellPopup;
struct BellPages;

// The main window: the store, the clock and its trigger, and the frame of watch and edit mode.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWatchHeight = 471;
    static constexpr int kEditHeight = 600;
    // How long one recording of the announcement recorder lasts.
    static constexpr quint32 kRecordMs = 7100;

    TfrmMain(Services services, AppSettings settings, RegionalTime regional, QString programFilePath,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    static QString endOfDayCaption() {
        return QStringLiteral("No more activity for this day, you may close this program if you want.");
    }

    // The folder of the program's file, with a trailing separator.
    static QString appDirOf(const QString& programFilePath);

    // The start-up sequence; runs at creation and again for every new day.
    void FormCreate();
    void FormDestroy();
    // Puts the cursor on the first session of the day whose start has not passed.
    void btnSesStartPosClick();
    void tmrTriggerTimer();
    void edtTriggerChange();
    // The manual view of the bell popup; a popup still open stays beneath the new one.
    void btnViewClick();

    // Edit mode: switching to it and back, and the recorder panel shown and hidden.
    void bbtTimerClick();
    void BitBtn8Click();
    void BitBtn1Click();

    // The announcement recorder in the editing form: records from the microphone, then saves the
    // recording as a WAV file in the program's folder.
    void bbtStartRecClick();
    void bbtStopRecClick();

    // A click on the tray icon, and the window's own ways to hide and end.
    void trayIconActivated(TrayIcon::Click click);
    void bbtMinClick();
    void bbtEXITClick();
    void Label4DblClick();
    void BitBtn6Click();
    void Label20Click();

    // Registers the program to start with the desktop (Register true) or removes it; throws
    // AutoStartError saying why the location could not be changed.
    void SetAutoStart(const QString& Command, const QString& ValueName, bool Register,
                      AutoStart::Scope scope = AutoStart::Scope::Machine);
    void bbtStartUpClick();
    void bbtStartUpOFFClick();
    void BitBtn2Click();

    // A relative address names a page under the program's folder.
    static QUrl pageUrl(const QString& appDir, const QString& address);

    bool TimerOn() const { return m_timerOn; }
    const QString& AppDir() const { return m_appDir; }
    const QString& TodayCode() const { return m_todayCode; }

    TimetableModel& timetable() { return m_timetable; }
    DayFilterModel& days() { return m_days; }
    EditorPanel& editor() { return *m_editor; }
    const RingScheduler& scheduler() const { return m_scheduler; }
    // The bell popup most recently opened, until a popup closes.
    BellPopup* frmBell() const { return m_frmBell; }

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
    virtual void OpenBellPopup();

private:
    // The window at that height inside the screen's available area, at its place where it fits.
    void placeWindow(int height);
    // The top bar's right-hand controls stay in the window when it is narrower than designed.
    void keepTopBarInView();
    void placeWithItsFrame();
    void setProcessFormats();
    void openStore();
    void selectToday();
    // Today's sessions as the timetable holds them, in the order they ring.
    std::vector<Session> todaysSessions() const;
    // The grid and the next session's boxes follow the scheduler's cursor.
    void showSchedulerCursor();
    void ringSession(const Session& session);
    void showMessage(const QString& text);
    void showBellPopup(bool replaceOpen);
    BellPages bellPages() const;
    // The sessions of the current day filter and the position of the next one, as JSON.
    QString timetableFragment() const;

    // Binds the editing form to the timetable and connects its handlers.
    void setUpEditor();
    // Connects a button's click to its handler, run through the guard.
    void connectClick(QPushButton* button, std::function<void()> handler);
    void connectClick(QPushButton* button, void (TfrmMain::*method)());
    // The grid's current row shown in the boxes of the next session.
    void showNextSession();
    void setUpDesktop();
    void setUpRecorder();

    // Steps of the start-up sequence that belong to the desktop: saved settings, tray icon,
    // taskbar button, and showing or hiding the window.
    void ReadSavedSettings();
    void AddTrayIcon();
    void DropTaskbarButton();
    void ShowOrHide();
    // The window's place, the tray icon, the taskbar button and the window shown or hidden: the steps no
    // failure skips.
    void showOnTheDesktop();
    void RemoveTrayIcon();
    // "Run at StartUp"; the first run falls back to the current user's location.
    void registerAutoStart(bool firstRun);
    // Stores the value in the settings row of that code; a missing row is skipped.
    void saveSetting(const QString& code, const QString& value);
    bool desktopEventFilter(QObject* watched, QEvent* event);

    std::unique_ptr<Ui::TfrmMain> ui;
    Services m_services;
    AppSettings m_settings;
    QString m_programFilePath;
    HandlerGuard m_guard;

    FormatSettings m_formats;
    TimetableStore m_store;
    TimetableModel m_timetable;
    DayFilterModel m_days;
    EditorPanel* m_editor = nullptr;
    RingScheduler m_scheduler;
    Announcer m_announcer;
    AlignedSecondTimer* m_tmrTrigger = nullptr;
    BellPopup* m_frmBell = nullptr;

    int m_designedWidth = 0;
    int m_wantedHeight = 0;
    // The frame the window was last placed with; the window manager's frame comes once it is mapped.
    QMargins m_placedFrame;
    // The top bar's controls that keep their distance from its right edge, at their designed left edges.
    std::vector<std::pair<QWidget*, int>> m_rightOfTopBar;
    int m_nextActivityWidth = 0;

    // Set by "EXIT": the windows may close now.
    bool m_exiting = false;
    bool m_timerOn = false;
    QString m_appDir;
    QString m_todayCode;
};
