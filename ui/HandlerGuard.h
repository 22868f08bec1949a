#pragma once

#include "ErrorBox.h"
#include "Errors.h"

#include <QString>

#include <exception>
#include <utility>

class Dialogs;

// Runs an event handler and shows an error it lets through in the application's standard
// error box; the program then goes on. No exception leaves a handler into Qt.
class HandlerGuard {
public:
    HandlerGuard(Dialogs& dialogs, QString title) : m_dialogs(dialogs), m_title(std::move(title)) {}

    // False when the handler failed and its error was shown.
    template <typename Handler> bool operator()(Handler&& handler) const {
        try {
            handler();
            return true;
        } catch (const Error& error) {
            showErrorBox(m_dialogs, m_title, error.message());
        } catch (const std::exception& error) {
            showErrorBox(m_dialogs, m_title, QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

    const QString& title() const { return m_title; }

private:
    Dialogs& m_dialogs;
    QString m_title;
};

// Runs a control's action through the guard it was given; a control without one drops the error,
// as no exception may leave into Qt. False when the action failed.
template <typename Handler> bool runGuarded(const HandlerGuard* guard, Handler&& handler) {
    if (guard) {
        return (*guard)(std::forward<Handler>(handler));
    }
    try {
        handler();
        return true;
    } catch (...) {
        return false;
    }
}
