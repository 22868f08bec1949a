#pragma once

#include <QObject>
#include <QString>

// The sound input, recording into memory and saving what it holds as a WAV file. A step that fails
// returns false, and error() and errorString() say why.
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

    // Records durationMs milliseconds from the default input in place of any recording held, and
    // returns when that much has been recorded. Meanwhile the program repaints and runs its timers but
    // takes no input; durationChanged and levelChanged report the sound as it arrives.
    virtual bool record(int durationMs) = 0;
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

protected:
    void clearError() { fail(Error::NoError, QString()); }
    bool fail(Error error, const QString& reason) {
        m_error = error;
        m_errorString = reason;
        return false;
    }

private:
    Error m_error = Error::NoError;
    QString m_errorString;
};
