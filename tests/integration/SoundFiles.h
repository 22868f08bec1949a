#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Sound files of known content for the tests to play; a failure to write one fails the test.

// A mono 16-bit WAV file of a steady sine at half of full scale, at the capture's rate.
void writeSine(const QString& path, double frequency, double seconds);
// A steady sine as an MP3 file, encoded by lame.
void writeSineMp3(const QString& path, double frequency, double seconds);
// The samples of a mono 16-bit PCM WAV file, in [-1, 1); empty when it is not one.
std::vector<double> readMonoWave(const QString& path);
// A file of those bytes, and a file's bytes (empty when it cannot be read).
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
