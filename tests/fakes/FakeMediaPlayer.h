#pragma once

#include "Journal.h"
#include "MediaPlayer.h"

#include <QFileInfo>

#include <optional>

// Records what the player was told; an open answers at once, or fails with a scripted media error.
class FakeMediaPlayer : public MediaPlayer {
public:
    explicit FakeMediaPlayer(Journal& journal) : m_journal(journal) {}

    void close() override {
        m_journal.add(QStringLiteral("media close"));
        m_open = false;
    }
    void open(const QString& path) override {
        m_journal.add(QStringLiteral("media open ") + QFileInfo(path).fileName());
        if (openError) {
            Q_EMIT failed(*openError);
            return;
        }
        m_open = true;
        Q_EMIT opened();
    }
    void play() override {
        m_journal.add(m_open ? QStringLiteral("media play") : QStringLiteral("media play unopened"));
    }

    std::optional<QString> openError;

private:
    Journal& m_journal;
    bool m_open = false;
};
