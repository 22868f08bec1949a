#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Ends a process the test started: asked first, killed when it does not end within five seconds.
void endProcess(QProcess& process);

// An X display of the test's own (Xvfb), with Debian's openbox managing its windows as a desktop's window
// manager does: stacking, transient dialogs and caption buttons behave as a user sees them.
class OwnDisplay {
public:
    ~OwnDisplay();

    // Starts Xvfb with that screen ("1280x1024x24") and, when asked, openbox on it; what failed, or empty.
    QString start(const QString& screen, bool windowManager);
    void stop();
    // ":N", for DISPLAY.
    const QString& name() const { return m_name; }
    // Whether the servers still run and what the window manager said, for a failure message.
    QString state() const;

private:
    QString windowManagerSaid() const;

    QProcess m_xvfb;
    QProcess m_windowManager;
    // What the window manager says, for a test that cannot start it.
    QTemporaryDir m_log;
    QString m_name;
};

// The real program as a user starts it, from a folder of its own with its tones, pages and a timetable,
// on a display of the test's own with a window manager. DISPLAY points there while the test runs, so the
// X tools (xdotool, xprop, xwininfo) act on it.
class RealDesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The display, when a test wants another one than the default 1280x1024 with openbox; before startBell.
    void startDisplay(const QString& screen = QStringLiteral("1280x1024x24"), bool windowManager = true);

    std::optional<QString> tool(const QStringList& arguments);
    // A timetable of CSV rows (without the header) imported into the program's folder.
    void importRows(const QString& rows);
    void importSampleTimetable();
    // Starts the program in its folder; environment entries ("NAME=value") are added to the test's own.
    void startBell(const QStringList& environment = {});
    // The environment startBell gives the program, for a further process of it; after the display started.
    QProcessEnvironment bellEnvironment(const QStringList& environment = {}) const;
    // Removes the lock and socket that a bell ended by a signal leaves in the temporary folder.
    static void forgetBellOf(const QString& folder);
    // The main window "Vesmora v3.01", looked for for some seconds; empty when it did not appear.
    QString startOnTheSampleTimetable();
    // What a test that missed a window sees: the bell's state, the display's, what the search for the
    // caption said and every window with its name.
    std::string desktopState(const QString& captionPattern) const;

    QString autoStartFolder() const { return m_dir.filePath(QStringLiteral("xdg/autostart")); }
    QString folder() const { return m_dir.path(); }

    // The visible windows with a caption matching the pattern, each as its decimal id.
    static QStringList visibleWindows(const QString& captionPattern);
    // The program's boxes and dialogs on the screen, bottom first.
    static QStringList visibleDialogs();
    // The first such window, looked for over some seconds as windows take a moment to map.
    static QString findWindow(const QString& captionPattern, int seconds);
    static bool viewable(const QString& window);
    // Where the window is on the screen: its inside, and with the window manager's frame around it.
    static QRect clientGeometry(const QString& window);
    static QRect frameGeometry(const QString& window);
    // The window manager's stacking order, bottom first, as decimal ids of client windows.
    static QStringList stackingOrder();
    // True when the window lies above every other in the stacking order.
    static bool stackedAbove(const QString& upper, const QStringList& lower);
    static void screenshot(const QString& window, const QString& file);
    // Waits, some seconds at most, until the condition holds; whether it does.
    static bool waitFor(const std::function<bool()>& condition, int seconds);

    QTemporaryDir m_dir;
    OwnDisplay m_display;
    QProcess m_bell;

private:
    QByteArray m_previousDisplay;
};
