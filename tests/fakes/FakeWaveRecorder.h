#pragma once

#include "Journal.h"
#include "WaveRecorder.h"

#include <QSaveFile>

#include <functional>
#include <optional>

// A recorder whose steps succeed or fail as the test says. A recording "holds" its length in
// milliseconds; a save writes that as text, so a test can tell which recording a file holds. The
// sound arrives within record(), in three pieces, unless the test holds it back.
class FakeWaveRecorder : public WaveRecorder {
    Q_OBJECT

public:
    explicit FakeWaveRecorder(Journal& journal) : m_journal(journal) {}

    bool record(int durationMs) override {
        m_journal.add(QStringLiteral("recorder record %1 ms").arg(durationMs));
        clearError();
        if (failStart) {
            return fail(Error::NotStarted, QStringLiteral("cannot start"));
        }
        recording = 0;
        m_duration = durationMs;
        setRecording();
        if (!holdBack) {
            deliver();
        }
        return true;
    }

    // The sound held back arrives, and the recording ends.
    void deliver() {
        if (failRecord) {
            fail(Error::InputFailed, QStringLiteral("no input"));
            endRecording(false);
            return;
        }
        for (const int part : {m_duration / 3, 2 * (m_duration / 3), m_duration}) {
            recording = part;
            Q_EMIT levelChanged(part == m_duration ? 0.25 : 0.75);
            Q_EMIT durationChanged(part);
            if (duringRecord) {
                duringRecord(part);
            }
        }
        endRecording(true);
    }

    bool save(const QString& path) override {
        m_journal.add(QStringLiteral("recorder save ") + path);
        clearError();
        if (!recording) {
            return fail(Error::SaveFailed, QStringLiteral("nothing recorded"));
        }
        QSaveFile file(path);
        if (failSave || !file.open(QIODevice::WriteOnly)) {
            return fail(Error::SaveFailed, QStringLiteral("cannot write"));
        }
        file.write(QStringLiteral("recording of %1 ms").arg(*recording).toUtf8());
        return file.commit() || fail(Error::SaveFailed, QStringLiteral("cannot write"));
    }

    void discard() override {
        m_journal.add(QStringLiteral("recorder discard"));
        recording.reset();
    }

    // The recording cannot begin; what is held stays.
    bool failStart = false;
    // The input fails before any sound arrives.
    bool failRecord = false;
    bool failSave = false;
    // The sound waits for deliver(): the recording is under way meanwhile.
    bool holdBack = false;
    // Runs after each piece of sound has been reported, while the recording goes on.
    std::function<void(int recordedMs)> duringRecord;
    // The recording held and how many milliseconds it holds.
    std::optional<int> recording;

private:
    Journal& m_journal;
    int m_duration = 0;
};
