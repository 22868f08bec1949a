#pragma once

#include "Journal.h"
#include "SoundPlayer.h"

#include <QFileInfo>

#include <optional>

// Records the sounds started, by file name; starting one fails with a scripted error.
class FakeSoundPlayer : public SoundPlayer {
public:
    explicit FakeSoundPlayer(Journal& journal) : m_journal(journal) {}

    void play(const QString& path) override {
        paths << path;
        m_journal.add(QStringLiteral("sound ") + QFileInfo(path).fileName());
        if (failWith) {
            throw Error(*failWith);
        }
    }

    QStringList paths;
    std::optional<QString> failWith;

private:
    Journal& m_journal;
};
