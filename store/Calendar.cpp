#include "Calendar.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<RingOutcome, QString>, 6>& storedTexts() {
    static const std::array<std::pair<RingOutcome, QString>, 6> texts{{
        {RingOutcome::kRang, QStringLiteral("rang")},
        {RingOutcome::kPassedAtStart, QStringLiteral("passed-at-start")},
        {RingOutcome::kTooLate, QStringLiteral("too-late")},
        {RingOutcome::kEditing, QStringLiteral("editing")},
        {RingOutcome::kDayOff, QStringLiteral("day-off")},
        {RingOutcome::kNoSessions, QStringLiteral("no-sessions")},
    }};
    return texts;
}

} // namespace

QString outcomeText(RingOutcome outcome) {
    for (const auto& [known, text] : storedTexts()) {
        if (known == outcome) {
            return text;
        }
    }
    return QStringLiteral("unknown");
}

RingOutcome outcomeFromText(const QString& text) {
    for (const auto& [outcome, known] : storedTexts()) {
        if (known == text) {
            return outcome;
        }
    }
    return RingOutcome::kUnknown;
}
