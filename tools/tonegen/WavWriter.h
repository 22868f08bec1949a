#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes mono 16-bit PCM RIFF/WAVE files.
class WavWriter {
public:
    explicit WavWriter(int sampleRate);

    // Samples are in [-1, 1]; louder ones are clamped. Returns false and sets error() on failure.
    bool write(const std::string& path, const std::vector<double>& samples);
    const std::string& error() const { return m_error; }

    static std::int16_t toPcm16(double sample);

private:
    int m_sampleRate;
    std::string m_error;
};
