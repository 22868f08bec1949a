#pragma once

#include "AppSettings.h"
#include "CalendarDialog.h"
#include "DayFilterModel.h"
#include "FormatSettings.h"
#include "HandlerGuard.h"
#include "HistoryDialog.h"
#include "Services.h"
#include "Session.h"
#include "TimetableModel.h"

#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class MainWindow;
}
class Bell;
class BellPopup;
class EditorPanel;
class QPushButton;
class RecorderPanel;
class SettingsPanel;
class TrayController;
struct BellPages;

// The main window: a view of the bell (the clock, the last and the next session, the day's grid), the
// frame of watch and edit mode, and the composition point of the editing form, the recorder, the
// settings panel and the tray icon. It shows the bell popup at every ring.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWatchHeight = 471;
    static constexpr int kEditHeight = 600;
    MainWindow(Bell& bell, Services services, AppSettings settings, RegionalTime regional,
               QString programFilePath, QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString endOfDayCaption() {
        return tr("No more activity for this day, you may close this program if you want.");
    }

    // The folder of the program's file, with a trailing separator.
    static QString programFolderOf(const QString& programFilePath);

    // The bell popup shown by hand; a popup still open stays beneath the new one.
    BellPopup* viewBellPopup();
    // From watch mode into edit mode and back; a changed row the store refuses keeps edit mode.
    void toggleEditMode();
    // The window out of the way, as "Minimize" and the window manager's close button do.
    void minimize();
    // "EXIT": the only way the bell ends.
    void exitBell();
    // A changed row written at once, showing nothing: for the session's save and the display's loss.
    void writePendingChange();
    void toggleDeveloperPanel();

    bool isWatching() const;
    // The data folder.
    const QString& programFolder() const;
    const QString& todayCode() const;
    Bell& bell() { return m_bell; }

    TimetableModel& timetable() { return m_timetable; }
    DayFilterModel& days() { return m_days; }
    EditorPanel& editor() { return *m_editor; }
    RecorderPanel& recorder() { return *m_recorder; }
    SettingsPanel& settings() { return *m_settingsPanel; }
    // The bell popup most recently opened, until a popup closes.
    BellPopup* bellPopup() const;
    // The popup of the latest ring, until it closes or a newer ring replaces it.
    BellPopup* ringPopup() const;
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

private:
    // What the popup's bar shows: the session that began and the one after it.
    struct PopupTexts {
        QString lastSession;
        QString lastActivity;
        QString nextSession;
        QString nextActivity;
    };
    void setUpEditMode();
    void setUpDesktop();
    // Keys for what the mouse does, and a tab order that follows the window.
    void setUpKeyboard();
    // Room for a translation's longer texts: the window's frame and settings, and the editing form.
    void fitTranslatedFrame();
    void placeRightOfTopBar();
    void fitTranslatedForm();
    // Connects a button's click to its handler, run through the guard.
    void connectClick(QPushButton* button, std::function<void()> handler);
    // The window at that height inside the screen's available area, at its place where it fits.
    void placeWindow(int height);
    // The top bar's right-hand controls stay in the window when it is narrower than designed.
    void keepTopBarInView();
    void fitTimes();
    void fitFormTimes();
    // The caption: the program's own, or the end of the day's once nothing more rings.
    void showCaption();
    void placeWithItsFrame();
    void setProcessFormats();
    void connectToBell();
    // The bell's day has begun: the saved settings, the day's rows, the window and its icon.
    void showNewDay();
    void showFailedDay(const QString& message);
    void askPassword();
    // The bell's day was read again: its code, its rows, its next session.
    void showDaySessions();
    void showRingStarted(const Session& session);
    // Replaces the popup of the ring before.
    void showRingPopup(const Session& session, const Session& next);
    // Its errors are shown by the guard: boxes for the manual view, notices for a ring.
    BellPopup* makePopup(const PopupTexts& texts, const HandlerGuard& guard);
    // A calendar change that takes in the bell's day: its code now, its sessions when edit mode ends.
    void applyCalendarChange(const QDate& from, const QDate& to);
    // The grid and the next session's boxes follow the bell's cursor.
    void showSchedulerCursor();
    // The next session as the boxes show it: the bell's watching, the form's current row editing.
    std::pair<QString, QString> nextSessionTexts() const;
    void showNextSession();
    QString startText(const Session& session) const;
    BellPages bellPages() const;
    // The sessions of the current day filter and the position of the next one, as JSON.
    QString timetableFragment() const;
    // The window's place, the tray icon, the taskbar button and the window shown or hidden: the steps no
    // failure skips.
    void showOnTheDesktop();
    void dropTaskbarButton();
    void restFocusOnAButton();
    void showOrHide();
    void bringToFront();

    std::unique_ptr<Ui::MainWindow> ui;
    Services m_services;
    AppSettings m_settings;
    QString m_programFilePath;
    HandlerGuard m_guard;

    Bell& m_bell;
    FormatSettings m_formats;
    TimetableModel m_timetable;
    DayFilterModel m_days;
    EditorPanel* m_editor = nullptr;
    RecorderPanel* m_recorder = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    TrayController* m_tray = nullptr;
    QPointer<BellPopup> m_bellPopup;
    QPointer<BellPopup> m_ringPopup;
    // Every popup still open: windows of their own, which go with the main window.
    std::vector<QPointer<BellPopup>> m_popups;
    QPointer<CalendarDialog> m_calendarWindow;
    QPointer<HistoryDialog> m_historyWindow;

    int m_designedWidth = 0;
    QString m_caption;
    bool m_lastRingEndedTheDay = false;
    int m_wantedHeight = 0;
    // The frame the window was last placed with; the window manager's frame comes once it is mapped.
    QMargins m_placedFrame;
    // The top bar's controls that keep their distance from its right edge, at their designed left edges.
    // The controls at the right of the top bar, where they stand watching and editing.
    struct TopBarPlace {
        QWidget* control;
        QRect watching;
        QRect editing;
    };
    std::vector<TopBarPlace> m_rightOfTopBar;
    // The main buttons whose translated caption carries their key as a mnemonic.
    QSet<const QObject*> m_mnemonicButtons;
    int m_developerPanelLeft = 0;
    int m_nextActivityWidth = 0;
    // The space between the top bar's buttons, which the boxes before them keep as well.
    int m_topBarSpacing = 0;
    // The top bar's times as designed: each box grows to show its whole time, what follows moves right.
    struct TimeRow {
        int lastWidth, nextLabelLeft, nextLeft, nextWidth, activityLeft;
    } m_timeRow{};
    // The editing form's time boxes and the note beside them as designed.
    struct {
        int startWidth;
        int stopWidth;
        int noteLeft;
    } m_formTimes{};

    // Set by "EXIT": the windows may close now.
    bool m_exiting = false;
    // A day that failed is shown on the desktop once, not at every try.
    bool m_failureShown = false;
    // The bar of the popup shown by hand: the session that rang last.
    PopupTexts m_lastRing;
};
