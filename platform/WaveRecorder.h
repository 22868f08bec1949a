#pragma once

#include <QObject>
#include <QString>

// The sound input, recording into memory and saving what it holds as a WAV file. A step that fails
// says so, and error() and errorString() say why. Recording answers by a signal: nothing waits for it.
class WaveRecorder : public QObject {
    Q_OBJECT

public:
    enum class Error {
        NoError,
        // No recording could begin; what was held is as it was.
        NotStarted,
        // The sound input is missing or failed; what arrived before is held.
        InputFailed,
        // There was no recording to save, or its file could not be written.
        SaveFailed,
    };
    Q_ENUM(Error)

    using QObject::QObject;

    // Starts recording durationMs milliseconds from the default input in place of any recording held,
    // and returns at once; false when no recording could begin. finished() follows once that much has
    // been recorded or the input failed; durationChanged and levelChanged report the sound meanwhile.
    virtual bool record(int durationMs) = 0;
    bool isRecording() const { return m_recording; }
    // Writes the recording held as a WAV file, replacing a file of that name; returns once written.
    virtual bool save(const QString& path) = 0;
    // Lets the recording held go.
    virtual void discard() = 0;

    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

Q_SIGNALS:
    // How far the recording has come.
    void durationChanged(int recordedMs);
    // The loudest sample of the latest sound, from 0 to 1.
    void levelChanged(double level);
    // The recording is over: complete when ok, else error() says why; what arrived is held.
    void finished(bool ok);

protected:
    // Implementations mark the recording's start and end here; the end is signalled.
    void setRecording() { m_recording = true; }
    void endRecording(bool ok) {
        m_recording = false;
        Q_EMIT finished(ok);
    }
    void clearError() { fail(Error::NoError, QString()); }
    bool fail(Error error, const QString& reason) {
        m_error = error;
        m_errorString = reason;
        return false;
    }

private:
    bool m_recording = false;
    Error m_error = Error::NoError;
    QString m_errorString;
};
