#pragma once

#include "Dialogs.h"
#include "Journal.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// Answers the program's boxes from a script and records every box in order.
// A box that no answer was scripted for fails the test.
class FakeDialogs : public Dialogs {
public:
    ~FakeDialogs() override;

    // The next password box is answered with this text, or cancelled with nullopt.
    void answerPassword(std::optional<QString> answer) { m_passwordAnswers.push_back(std::move(answer)); }

    // The next confirmation box is answered OK (true) or Cancel (false).
    void answerConfirm(bool ok) { m_confirmAnswers.push_back(ok); }
    // The next open-file dialog is answered with this path, or cancelled with nullopt.
    void answerOpenFile(std::optional<QString> path) { m_openFileAnswers.push_back(std::move(path)); }

    void showMessage(const QString& title, const QString& text) override;
    void showNotice(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text) override;
    std::optional<QString> openFile(const OpenFileRequest& request) override;
    void showError(const QString& title, const QString& text) override;
    std::optional<QString> askPassword(const QString& title, const QString& label) override;

    // "message: <title>: <text>", "notice: <title>: <text>", "error: <title>: <text>", "password: <title>",
    // "confirm: <title>: <text>", "open: <file name> | <filter> | <folder>"
    const QStringList& records() const { return m_records; }
    void clearRecords() { m_records.clear(); }

    Journal* journal = nullptr;

private:
    void record(const QString& entry);

    std::deque<std::optional<QString>> m_passwordAnswers;
    std::deque<bool> m_confirmAnswers;
    std::deque<std::optional<QString>> m_openFileAnswers;
    QStringList m_records;
};
