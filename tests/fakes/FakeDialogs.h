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

    void showMessage(const QString& title, const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    std::optional<QString> askPassword(const QString& title, const QString& label) override;

    // "message: <title>: <text>", "error: <title>: <text>", "password: <title>"
    const QStringList& records() const { return m_records; }

    Journal* journal = nullptr;

private:
    void record(const QString& entry);

    std::deque<std::optional<QString>> m_passwordAnswers;
    QStringList m_records;
};
