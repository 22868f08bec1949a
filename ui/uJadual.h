#pragma once

#include "AppSettings.h"
#include "AutoStart.h"
#include "DataSource.h"
#include "Database.h"
#include "FormatSettings.h"
#include "HandlerGuard.h"
#include "Services.h"
#include "Table.h"
#include "TrayIcon.h"

#include <QDate>
#include <QMargins>
#include <QUrl>
#include <QWidget>

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Ui {
class TfrmMain;
}
class AlignedSecondTimer;
class DBEdit;
class QLineEdit;
class QPushButton;
class TfrmBell;
struct BellPages;

// The main window: the store, the clock and its trigger, and the frame of watch and edit mode.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWatchHeight = 471;
    static constexpr int kEditHeight = 600;
    static constexpr int kGraceSeconds = 60;
    // Real time going back by more than this is the clock set back, not a tick's jitter.
    static constexpr int kClockSetBackSeconds = 1;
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

    // Edit mode: switching, the day filter, the trials, the pickers and the cursor buttons.
    void bbtTimerClick();
    void cbDayChange();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn9Click();
    void bbtOpenWAVClick();
    void bbtOpenMP3Click();
    void dbeTXTEnter();
    // The nine editors' Enter key: it moves the focus on and never reaches the editor.
    void dbeSesStopKeyPress(QChar& Key);
    void BitBtn7Click();
    void BitBtn5Click();
    void Label8DblClick();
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

    Table& tblJADUAL() { return m_tblJADUAL; }
    // The bell popup most recently opened, until a popup closes.
    TfrmBell* frmBell() const { return m_frmBell; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A window manager's close button hides the window as "Minimize" does; only "EXIT" ends the bell.
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The announcement of the session that has just rung; returns when it is over.
    virtual void PlayAnnouncement(const QString& Tone1, const QString& Media, const QString& WAV,
                                  const QString& MP3, const QString& Tone2);
    void PlayTone(const QString& tone);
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
    // Puts the cursor on the first session from graceSeconds before now on; those before are passed over.
    void positionAt(const QDateTime& now, int graceSeconds);
    // True, once, when the real time has gone back since the last trigger: every second from now on is
    // to be examined again.
    bool noticeClockSetBack(const QDateTime& now);
    // Passes over the sessions that can no longer ring; the start second of the current one when it
    // rings now.
    std::optional<qint64> sessionDue(const QDateTime& now);
    void ringCurrentSession(qint64 startSecond);
    void showMessage(const QString& text);
    // A ring's messages wait for nobody: the sequence goes on with the box still open.
    void showNotice(const QString& text);
    // Runs one sound step; an error is reported and skips the rest of the step.
    template <typename Step> void reportingSoundErrors(Step&& step);
    void showBellPopup(bool replaceOpen);
    BellPages bellPages() const;
    // The sessions of the current day filter and the position of the next one, as JSON.
    QString timetableFragment() const;

    // Binds the editing form to the timetable and connects its handlers.
    void setUpEditor();
    // Connects a button's click to its handler, run through the guard.
    void connectClick(QPushButton* button, void (TfrmMain::*method)());
    void setUpDesktop();
    void setUpRecorder();
    void tryTone(const QString& fieldName);
    void pickMediaFile(const QString& preset, const QString& filter, DBEdit* target,
                       const QString& secondLine);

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
    Database m_dbVesmora;
    Table m_tblJADUAL;
    Table m_tblSETINGAN;
    DataSource m_dsJADUAL;
    DataSource m_dsSETINGAN;
    AlignedSecondTimer* m_tmrTrigger = nullptr;
    TfrmBell* m_frmBell = nullptr;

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
    // The date the start-up sequence last ran for; a tick on another date starts the new day.
    QDate m_dayDate;
    // Every session starting at or before this wall-clock second has rung or been passed over.
    qint64 m_examinedUpTo = std::numeric_limits<qint64>::min();
    // The time the trigger last ran at, to tell a clock set back.
    QDateTime m_lastTrigger;
};
