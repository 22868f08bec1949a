/*
 * Keeps a file name and an open flag, just enough to journal close, open and play in the order
 * they come and to tell a play with nothing open from a proper one.
 */
#pragma once

#include "Journal.h"
#include "MediaPlayer.h"

#include <QFileInfo>

#include <optional>

// Records what the player was told; Open fails with a scripted media error.
class FakeMediaPlayer : public MediaPlayer {
public:
    explicit FakeMediaPlayer(Journal& journal) : m_journal(journal) {}

    void close() override {
        m_journal.add(QStringLiteral("media close"));
        m_open = false;
    }
    // Not journalled: the name shows up once open() records it.
    void setFileName(const QString& path) override { m_fileName = path; }
    void open() override {
        m_journal.add(QStringLiteral("media open ") + QFileInfo(m_fileName).fileName());
        // The attempt is already journalled when this throws, and m_open stays as it was.
        if (openError) {
            throw MediaDeviceError(*openError);
        }
        m_open = true;
    }
    void play() override {
        m_journal.add(m_open ? QStringLiteral("media play") : QStringLiteral("media play unopened"));
    }

    std::optional<QString> openError;

private:
    Journal& m_journal;
    QString m_fileName;
    bool m_open = false;
};
