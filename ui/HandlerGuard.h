#pragma once

#include "ErrorBox.h"
#include "Errors.h"

#include <QString>

#include <exception>

class Dialogs;

// Runs an event handler and shows an error it lets through in the application's standard
// error box; the program then goes on. No exception leaves a handler into Qt.
class HandlerGuard {
public:
    HandlerGuard(Dialogs& dialogs, QString title) : m_dialogs(dialogs), m_title(std::move(title)) {}

    // The same guard showing errors as notices, which wait for nobody: for what a ring opens.
    HandlerGuard noticing() const {
        HandlerGuard guard(m_dialogs, m_title);
        guard.m_asNotice = true;
        return guard;
    }

    // False when the handler failed and its error was shown.
    template <typename Handler> bool operator()(Handler&& handler) const {
        try {
            handler();
            return true;
        } catch (const Error& error) {
            show(error.message());
        } catch (const std::exception& error) {
            show(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

    const QString& title() const { return m_title; }

private:
    void show(const QString& message) const {
        if (m_asNotice) {
            showNoticeBox(m_dialogs, m_title, message);
        } else {
            showErrorBox(m_dialogs, m_title, message);
        }
    }

    Dialogs& m_dialogs;
    QString m_title;
    bool m_asNotice = false;
};
