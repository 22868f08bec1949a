#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// RIFF is little-endian whatever the host is.
void putU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void putU32(std::string& out, std::uint32_t value) {
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

WavWriter::WavWriter(int sampleRate) : m_sampleRate(sampleRate) {}

std::int16_t WavWriter::toPcm16(double sample) {
    const double clamped = std::clamp(sample, -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0));
}

bool WavWriter::write(const std::string& path, const std::vector<double>& samples) {
    constexpr std::uint16_t channels = 1;
    constexpr std::uint16_t bitsPerSample = 16;
    constexpr std::uint16_t blockAlign = channels * bitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * blockAlign);

    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    putU32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    putU32(out, 16);
    putU16(out, 1); // PCM
    putU16(out, channels);
    putU32(out, static_cast<std::uint32_t>(m_sampleRate));
    putU32(out, static_cast<std::uint32_t>(m_sampleRate) * blockAlign);
    putU16(out, blockAlign);
    putU16(out, bitsPerSample);
    out += "data";
    putU32(out, dataBytes);
    for (double sample : samples)
        putU16(out, static_cast<std::uint16_t>(toPcm16(sample)));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        m_error = "cannot open " + path + " for writing";
        return false;
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        m_error = "cannot write " + path;
        return false;
    }
    m_error.clear();
    return true;
}
