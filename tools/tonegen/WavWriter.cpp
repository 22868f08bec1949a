/*
 * Builds the whole WAV file in memory, header first and then the samples, and writes it to disk in
 * one go. Each failure leaves its message in m_error, and a success clears it.
 */
#include "WavWriter.h"

#include "WaveHeader.h"

#include <algorithm>
#include <cmath>
#include <fstream>

WavWriter::WavWriter(int sampleRate) : m_sampleRate(sampleRate) {}

std::int16_t WavWriter::toPcm16(double sample) {
    const double clamped = std::clamp(sample, -1.0, 1.0);
    // Scaling by 32767 on both sides keeps +1 within 16 bits; -1 becomes -32767.
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0));
}

bool WavWriter::write(const std::string& path, const std::vector<double>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = pcm16WaveHeader(static_cast<std::uint32_t>(m_sampleRate), 1, dataBytes);
    out.reserve(out.size() + dataBytes);
    for (double sample : samples) {
        // Little-endian, as the header.
        const auto pcm = static_cast<std::uint16_t>(toPcm16(sample));
        out.push_back(static_cast<char>(pcm & 0xFF));
        out.push_back(static_cast<char>(pcm >> 8));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        m_error = "cannot open " + path + " for writing";
        return false;
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // late.
    file.close();
    if (!file) {
        m_error = "cannot write " + path;
        return false;
    }
    m_error.clear();
    return true;
}
