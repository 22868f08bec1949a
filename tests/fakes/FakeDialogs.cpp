#include "FakeDialogs.h"

#include <gtest/gtest.h>

FakeDialogs::~FakeDialogs() {
    EXPECT_TRUE(m_passwordAnswers.empty()) << "scripted password answers were never asked for";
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

void FakeDialogs::showError(const QString& title, const QString& text) {
    record(QStringLiteral("error: %1: %2").arg(title, text));
}

std::optional<QString> FakeDialogs::askPassword(const QString& title, const QString& /*label*/) {
    m_records << QStringLiteral("password: %1").arg(title);
    if (m_passwordAnswers.empty()) {
        ADD_FAILURE() << "unexpected password box: " << title.toStdString();
        return std::nullopt;
    }
    auto answer = m_passwordAnswers.front();
    m_passwordAnswers.pop_front();
    return answer;
}
