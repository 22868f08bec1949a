/*
 * Writes tones of known pitch as WAV or MP3 files and reads mono WAV files back as numbers, so
 * that a test can compare what it played or recorded with what went in. The MP3 writer has the WAV
 * writer make its source and hands that to lame. A writer that fails raises a fatal gtest failure
 * but only returns from itself, so a caller that must stop wraps the call in
 * ASSERT_NO_FATAL_FAILURE. The readers return an empty result instead.
 */
#include "SoundFiles.h"

#include "AudioCapture.h"
#include "WaveHeader.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

constexpr int rate = AudioCapture::sampleRate;

} // namespace

void writeSine(const QString& path, double frequency, double seconds) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // A fraction of a sample is cut off. Each sample takes two bytes, hence 2 * count as the data
    // size in the header.
    const auto count = static_cast<quint32>(seconds * rate);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const std::string header = pcm16WaveHeader(rate, 1, 2 * count);
    out.writeRawData(header.data(), int(header.size()));
    for (quint32 i = 0; i < count; ++i) {
        out << static_cast<qint16>(
            std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * frequency * i / rate)));
    }
}

void writeSineMp3(const QString& path, double frequency, double seconds) {
    // The source WAV stays beside the result: tone.mp3 leaves tone.mp3.wav in the same folder.
    const QString wave = path + QStringLiteral(".wav");
    ASSERT_NO_FATAL_FAILURE(writeSine(wave, frequency, seconds));
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), wave, path});
    ASSERT_TRUE(lame.waitForFinished(30000) && lame.exitStatus() == QProcess::NormalExit &&
                lame.exitCode() == 0)
        << "lame could not encode the MP3: " << lame.errorString().toStdString()
        << lame.readAllStandardError().toStdString();
}

std::vector<double> readMonoWave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray content = file.readAll();
    // The plain 44-byte header of a PCM file: one channel, 16 bits.
    if (content.size() < 44 || !content.startsWith("RIFF") || content.mid(8, 8) != "WAVEfmt " ||
        qFromLittleEndian<quint16>(content.constData() + 20) != 1 ||
        qFromLittleEndian<quint16>(content.constData() + 22) != 1 ||
        qFromLittleEndian<quint16>(content.constData() + 34) != 16 || content.mid(36, 4) != "data") {
        return {};
    }
    // The header may promise more than the file holds: 1000 bytes declared in a file of 444 give
    // 400 bytes, or 200 samples.
    const qsizetype bytes =
        std::min<qsizetype>(qFromLittleEndian<quint32>(content.constData() + 40), content.size() - 44);
    std::vector<double> samples;
    samples.reserve(bytes / 2);
    // An odd last byte is left out: with 5 bytes of data the loop reads at 44 and 46 and stops at
    // 48.
    for (qsizetype at = 44; at + 1 < 44 + bytes; at += 2) {
        samples.push_back(qFromLittleEndian<qint16>(content.constData() + at) / 32768.0);
    }
    return samples;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
