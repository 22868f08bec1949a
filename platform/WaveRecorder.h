#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The recorder's parameter blocks. The window keeps one of each for its life and hands them to
// every command; a member left at zero is not used.
struct RecorderOpenParms {
    quint32 dwCallback = 0;
    // Written by a successful open; the record, save and close commands address this device.
    quint32 wDeviceID = 0;
    QString lpstrDeviceType;
    // The file to open; empty for a new, untitled recording.
    QString lpstrElementName;
    QString lpstrAlias;
};

struct RecorderRecordParms {
    quint32 dwCallback = 0;
    // Positions in milliseconds of the recording.
    quint32 dwFrom = 0;
    quint32 dwTo = 0;
};

struct RecorderSaveParms {
    quint32 dwCallback = 0;
    QString lpfilename;
};

// The sound input, as a device that records into memory and saves a WAV file. Every command
// returns true on success; lastError says why the last one failed.
class WaveRecorder {
public:
    // How far a recording has come, in milliseconds, and the latest input level from 0 to 1.
    using Progress = std::function<void(quint32 recordedMs, double level)>;

    virtual ~WaveRecorder() = default;

    // Opens a device of the type, and on success writes its identifier into the block.
    virtual bool open(RecorderOpenParms& parms) = 0;
    // Records from the default input from the start of the recording up to dwTo milliseconds and
    // returns when that much has been recorded. Meanwhile the program repaints and runs its timers
    // but takes no input; progress is called as the sound arrives.
    virtual bool record(quint32 deviceId, const RecorderRecordParms& parms, const Progress& progress) = 0;
    // Writes what the device holds as a WAV file, replacing a file of that name; returns once written.
    virtual bool save(quint32 deviceId, const RecorderSaveParms& parms) = 0;
    virtual bool close(quint32 deviceId) = 0;

    virtual QString lastError() const = 0;
};
