#pragma once

#include "Journal.h"
#include "WaveRecorder.h"

#include <QSaveFile>

#include <functional>
#include <optional>

// A recorder whose steps succeed or fail as the test says. A recording "holds" its length in
// milliseconds; a save writes that as text, so a test can tell which recording a file holds.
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
        if (failRecord) {
            return fail(Error::InputFailed, QStringLiteral("no input"));
        }
        // Three pieces of sound arrive, the last completing the recording.
        for (const int part : {durationMs / 3, 2 * (durationMs / 3), durationMs}) {
            recording = part;
            Q_EMIT levelChanged(part == durationMs ? 0.25 : 0.75);
            Q_EMIT durationChanged(part);
            if (duringRecord) {
                duringRecord(part);
            }
        }
        return true;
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
    // Runs after each piece of sound has been reported, while the recording goes on.
    std::function<void(int recordedMs)> duringRecord;
    // The recording held and how many milliseconds it holds.
    std::optional<int> recording;

private:
    Journal& m_journal;
};
