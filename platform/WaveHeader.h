#pragma once

#include <cstdint>
#include <string>

// The 44-byte header of a 16-bit PCM RIFF/WAVE file whose samples, dataBytes of them, follow it.
// Plain C++, so that the tone generator writes its files with it too.
inline std::string pcm16WaveHeader(std::uint32_t sampleRate, std::uint16_t channels,
                                   std::uint32_t dataBytes) {
    std::string out;
    // RIFF is little-endian whatever the host is.
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const std::uint16_t blockAlign = channels * 2;
    out += "RIFF";
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(sampleRate, 4);
    put(sampleRate * blockAlign, 4);
    put(blockAlign, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    return out;
}
