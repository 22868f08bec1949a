/*
 * Plays back scripted answers: each box that asks takes the front answer from the queue of its own
 * kind, so answers of one kind are used in the order the test gave them. A box is recorded before
 * its answer is looked for, so an unexpected one still shows in the records. It marks the test
 * failed but lets it run on, returning what a cancelled box would.
 */
#include "FakeDialogs.h"

#include <gtest/gtest.h>

// Answers left over mean a box never came up. These are EXPECTs because gtest's ASSERT macros
// cannot be used in a destructor, and so one run reports all three queues.
FakeDialogs::~FakeDialogs() {
    EXPECT_TRUE(m_passwordAnswers.empty()) << "scripted password answers were never asked for";
    EXPECT_TRUE(m_confirmAnswers.empty()) << "scripted confirmations were never asked for";
    EXPECT_TRUE(m_openFileAnswers.empty()) << "scripted open-file answers were never asked for";
}

void FakeDialogs::record(const QString& entry) {
    m_records << entry;
    if (journal) {
        journal->add(entry);
    }
}

void FakeDialogs::showMessage(const QString& title, const QString& text) {
    record(QStringLiteral("message: %1: %2").arg(title, text));
}

void FakeDialogs::showNotice(const QString& title, const QString& text) {
    record(QStringLiteral("notice: %1: %2").arg(title, text));
}

void FakeDialogs::showError(const QString& title, const QString& text) {
    record(QStringLiteral("error: %1: %2").arg(title, text));
}

std::optional<QString> FakeDialogs::askPassword(const QString& title, const QString& /*label*/) {
    // Goes to the records only, not through record(), so a password box does not appear in the
    // journal.
    m_records << QStringLiteral("password: %1").arg(title);
    if (m_passwordAnswers.empty()) {
        ADD_FAILURE() << "unexpected password box: " << title.toStdString();
        return std::nullopt;
    }
    // Taken apart, as GCC 12 takes a copied optional<QString> for uninitialised when optimising.
    const bool answered = m_passwordAnswers.front().has_value();
    // A cancelled box gives a null string here; the flag above is what keeps it apart from an
    // empty password.
    const QString answer = m_passwordAnswers.front().value_or(QString());
    m_passwordAnswers.pop_front();
    return answered ? std::optional<QString>(answer) : std::nullopt;
}

bool FakeDialogs::confirm(const QString& title, const QString& text) {
    record(QStringLiteral("confirm: %1: %2").arg(title, text));
    if (m_confirmAnswers.empty()) {
        ADD_FAILURE() << "unexpected confirmation box: " << text.toStdString();
        return false;
    }
    const bool ok = m_confirmAnswers.front();
    m_confirmAnswers.pop_front();
    return ok;
}

std::optional<QString> FakeDialogs::openFile(const OpenFileRequest& request) {
    record(QStringLiteral("open: %1 | %2 | %3").arg(request.fileName, request.filter, request.initialDir));
    if (m_openFileAnswers.empty()) {
        ADD_FAILURE() << "unexpected open-file dialog: " << request.filter.toStdString();
        return std::nullopt;
    }
    // Taken apart, as GCC 12 takes a copied optional<QString> for uninitialised when optimising.
    const bool answered = m_openFileAnswers.front().has_value();
    const QString answer = m_openFileAnswers.front().value_or(QString());
    m_openFileAnswers.pop_front();
    return answered ? std::optional<QString>(answer) : std::nullopt;
}
