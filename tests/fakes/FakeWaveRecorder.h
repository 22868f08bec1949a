#pragma once

#include "Journal.h"
#include "WaveRecorder.h"

#include <QFile>
#include <QSaveFile>

#include <functional>
#include <map>

// A recorder whose commands succeed or fail as the test says. A recording "holds" its length in
// milliseconds; a save writes that as text, so a test can tell which recording a file holds.
class FakeWaveRecorder : public WaveRecorder {
public:
    explicit FakeWaveRecorder(Journal& journal) : m_journal(journal) {}

    bool open(RecorderOpenParms& parms) override {
        m_journal.add(QStringLiteral("recorder open ") + parms.lpstrDeviceType + QLatin1Char('|') +
                      parms.lpstrElementName);
        if (failOpen) {
            return fail(QStringLiteral("open refused"));
        }
        parms.wDeviceID = ++m_lastDeviceId;
        devices[parms.wDeviceID] = 0;
        return true;
    }

    bool record(quint32 deviceId, const RecorderRecordParms& parms, const Progress& progress) override {
        m_journal.add(QStringLiteral("recorder record %1 from %2 to %3")
                          .arg(deviceId)
                          .arg(parms.dwFrom)
                          .arg(parms.dwTo));
        const auto device = devices.find(deviceId);
        if (device == devices.end()) {
            return fail(QStringLiteral("not open"));
        }
        if (failRecord) {
            return fail(QStringLiteral("no input"));
        }
        // Three pieces of sound arrive, the last completing the recording.
        for (const quint32 part : {parms.dwTo / 3, 2 * (parms.dwTo / 3), parms.dwTo}) {
            device->second = part;
            progress(part, part == parms.dwTo ? 0.25 : 0.75);
            if (duringRecord) {
                duringRecord(part);
            }
        }
        return true;
    }

    bool save(quint32 deviceId, const RecorderSaveParms& parms) override {
        m_journal.add(QStringLiteral("recorder save %1 ").arg(deviceId) + parms.lpfilename);
        const auto device = devices.find(deviceId);
        if (device == devices.end()) {
            return fail(QStringLiteral("not open"));
        }
        QSaveFile file(parms.lpfilename);
        if (failSave || !file.open(QIODevice::WriteOnly)) {
            return fail(QStringLiteral("cannot write"));
        }
        file.write(QStringLiteral("recording of %1 ms").arg(device->second).toUtf8());
        return file.commit() || fail(QStringLiteral("cannot write"));
    }

    bool close(quint32 deviceId) override {
        m_journal.add(QStringLiteral("recorder close %1").arg(deviceId));
        return devices.erase(deviceId) == 1 || fail(QStringLiteral("not open"));
    }

    QString lastError() const override { return m_lastError; }

    bool failOpen = false;
    bool failRecord = false;
    bool failSave = false;
    // Runs after each piece of sound has been reported, while the recording goes on.
    std::function<void(quint32 recordedMs)> duringRecord;
    // The open devices and how many milliseconds each holds.
    std::map<quint32, quint32> devices;

private:
    bool fail(const QString& reason) {
        m_lastError = reason;
        return false;
    }

    Journal& m_journal;
    quint32 m_lastDeviceId = 0;
    QString m_lastError;
};
