#pragma once

#include <QString>
#include <QTime>
#include <QtGlobal>

// What a session announces between its tones, from its Media code as stored: exactly "T", "W" or "M".
enum class Medium { None, Speech, WavFile, Mp3File };

// One row of the timetable: a session of a day, with what rings and what is announced when it begins.
struct Session {
    // The row's key in the file; 0 for a session not stored yet.
    qint64 id = 0;
    // TheDay: a weekday code (SUN to SAT) or any other code of up to ten characters.
    QString day;
    // SesStart and SesStop, to the second; a null time when the row has none.
    QTime start;
    QTime stop;
    QString activity;
    // Tone1 and Tone2: names of WAV files beside the program, without ".wav".
    QString tone1;
    QString tone2;
    // T speaks the activity, W plays the WAV file, M the MP3 file; anything else announces nothing.
    QString media;
    QString text;
    QString wav;
    QString mp3;

    bool operator==(const Session&) const = default;

    // The code compared as stored, case and blanks included: "t" announces nothing.
    Medium medium() const {
        if (media == QLatin1String("T")) {
            return Medium::Speech;
        }
        if (media == QLatin1String("W")) {
            return Medium::WavFile;
        }
        return media == QLatin1String("M") ? Medium::Mp3File : Medium::None;
    }
};
