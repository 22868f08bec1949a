#pragma once

#include "Errors.h"
#include "Journal.h"
#include "SoundPlayer.h"

#include <QFileInfo>

#include <optional>

// Records the sounds started, by file name; starting one fails with a scripted error, or the sound is
// reported as not heard, as a sound server gone away does.
class FakeSoundPlayer : public SoundPlayer {
public:
    explicit FakeSoundPlayer(Journal& journal) : m_journal(journal) {}

    void play(const QString& path) override {
        paths << path;
        m_journal.add(QStringLiteral("sound ") + QFileInfo(path).fileName());
        if (failWith) {
            throw Error(*failWith);
        }
        if (notHeard) {
            Q_EMIT failed(path, *notHeard);
        }
    }

    QStringList paths;
    std::optional<QString> failWith;
    std::optional<QString> notHeard;

private:
    Journal& m_journal;
};
