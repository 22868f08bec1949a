#pragma once

#include <QObject>

#include <memory>

// The system asking the program to end: on Unix the signals of a log-out, a shutdown, a kill, a
// terminal's Ctrl+C or hang-up (SIGTERM, SIGINT, SIGHUP; one ignored at start stays ignored), on
// Windows the console's Ctrl+C, close, log-off and shutdown events, and everywhere the application's
// quit that Qt makes of a session manager's end, which is taken instead of Qt's own. Each request
// arrives as quitRequested() from the event loop. One listens at a time in a process; its end gives
// the system back its own way of ending the program.
class QuitRequests : public QObject {
    Q_OBJECT

public:
    explicit QuitRequests(QObject* parent = nullptr);
    ~QuitRequests() override;
    QuitRequests(const QuitRequests&) = delete;
    QuitRequests& operator=(const QuitRequests&) = delete;

Q_SIGNALS:
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Qt's quit closes the windows first, and any of them may refuse it.
    void watchApplication();

    struct Listener;
    std::unique_ptr<Listener> m_listener;
};
