/*
 * Reads each tone WAV listed in kToneFiles from the directory that VESMORA_BIN_DIR names, and
 * checks its format, length, level and ending. The bell tones are also compared with one another
 * by spectrum. readWav turns a file into samples in a Wav, or into an error text that the tests
 * assert to be empty before they use the samples. The parameterised fixture loads one file per
 * test, so its tests share no state. The pairwise test loads the bell tones itself, reduces each
 * to band amplitudes through the FFT and compares those by cosine similarity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ToneFile {
    // Joined to the directory to open the file; the part before the dot also names the test case,
    // so that part must differ between entries.
    const char* name;
    double minSeconds;
    double maxSeconds;
    bool isBellTone; // offered as a bell sound, so it must be recognisably its own
};

const ToneFile kToneFiles[] = {
    {"DoorBell1.wav", 1.0, 3.0, true}, {"DoorBell2.wav", 1.0, 3.0, true}, {"BelSekolah.wav", 1.0, 3.0, true},
    {"notify.wav", 1.0, 3.0, true},    {"HandBell1.wav", 1.0, 3.0, true}, {"HandBell2.wav", 1.0, 3.0, true},
    {"assembly.wav", 2.0, 4.0, false},
};

// Names the file in gtest's output instead of dumping the struct's bytes.
void PrintTo(const ToneFile& tone, std::ostream* out) {
    *out << tone.name;
}

constexpr int kRate = 44100;
// Maps the 16-bit range so that -32768 becomes exactly -1 and 32767 falls just short of 1.
constexpr double kFullScale = 32768.0;

struct Wav {
    std::string error;           // empty when the file is a mono 16-bit PCM WAV at kRate
    std::vector<double> samples; // in [-1, 1)
};

// Builds the value from the highest byte down: 44 AC 00 00 in hex gives 0xAC44, which is 44100.
// The cast to unsigned char keeps bytes above 0x7F from being sign-extended into the higher bits.
// The caller must have checked that at + size lies within bytes.
std::uint32_t readLe(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Parsed independently of the generator, so a writer fault cannot hide behind a matching reader.
Wav readWav(const std::filesystem::path& path) {
    Wav wav;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        wav.error = "cannot open " + path.string();
        return wav;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The length test comes first because the comparison at offset 8 throws on a string shorter
    // than that, and the subtraction of 8 below would wrap.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        wav.error = "not a RIFF/WAVE file";
        return wav;
    }
    // The RIFF size counts what follows its own field, hence the file size less 8.
    if (readLe(bytes, 4, 4) != bytes.size() - 8) {
        wav.error = "RIFF size does not match the file size";
        return wav;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = readLe(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) {
            wav.error = "chunk '" + id + "' runs past the end of the file";
            return wav;
        }
        if (id == "fmt ") {
            // The fields read below reach up to byte 16 of the chunk.
            if (size < 16) {
                wav.error = "fmt chunk too short";
                return wav;
            }
            const auto format = readLe(bytes, body, 2);
            const auto channels = readLe(bytes, body + 2, 2);
            const auto rate = readLe(bytes, body + 4, 4);
            const auto byteRate = readLe(bytes, body + 8, 4);
            const auto blockAlign = readLe(bytes, body + 12, 2);
            const auto bits = readLe(bytes, body + 14, 2);
            if (format != 1 || channels != 1 || rate != kRate || bits != 16 || blockAlign != 2 ||
                byteRate != kRate * 2) {
                wav.error = "not mono 16-bit PCM at 44100 Hz (format " + std::to_string(format) + ", " +
                            std::to_string(channels) + " channels, " + std::to_string(rate) + " Hz, " +
                            std::to_string(bits) + " bits)";
                return wav;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The samples are decoded as 16-bit mono, which only a checked fmt chunk vouches for.
            if (!haveFormat) {
                wav.error = "data chunk before the fmt chunk";
                return wav;
            }
            if (size % 2 != 0) {
                wav.error = "data chunk holds half a sample";
                return wav;
            }
            for (std::size_t i = 0; i < size; i += 2) {
                // Going through the 16-bit types restores the sign: 0xFFFF becomes -1, not 65535.
                const auto raw = static_cast<std::uint16_t>(readLe(bytes, body + i, 2));
                wav.samples.push_back(static_cast<std::int16_t>(raw) / kFullScale);
            }
            return wav;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: after a 5-byte
        // body the next header is 6 bytes on. Chunks of other kinds are skipped this way.
        at = body + size + size % 2;
    }
    wav.error = "no data chunk";
    return wav;
}

// An unset variable gives an empty path, which the callers assert against.
std::filesystem::path binDir() {
    const char* dir = std::getenv("VESMORA_BIN_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// The range first to first + count must lie within samples; an empty range gives 0 rather than a
// division by zero.
double rms(const std::vector<double>& samples, std::size_t first, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i)
        sum += samples[i] * samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

double peak(const std::vector<double>& samples, std::size_t first, std::size_t count) {
    double loudest = 0.0;
    for (std::size_t i = first; i < first + count; ++i)
        loudest = std::max(loudest, std::abs(samples[i]));
    return loudest;
}

// Transforms in place without scaling the result. The size must be a power of two, since the
// lengths double from 2 up to n.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the elements in bit-reversed order by keeping j as the reverse of i, adding one from
    // the top bit down: with n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo the first.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                // Both inputs are saved before either is overwritten.
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Amplitude in third-octave bands over the first 1.5 s: where the pitches and partials lie.
std::vector<double> spectralProfile(const std::vector<double>& samples) {
    // 65536 samples last 1.49 s at 44100 Hz; a shorter tone is padded with zeros.
    constexpr std::size_t n = 1 << 16;
    std::vector<std::complex<double>> bins(n);
    for (std::size_t i = 0; i < std::min(n, samples.size()); ++i)
        bins[i] = samples[i];
    fft(bins);
    std::vector<double> bands(24, 0.0);
    // Bin 0 is left out because its logarithm has no finite value, and the upper half because it
    // mirrors the lower for real input.
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double hz = static_cast<double>(k) * kRate / static_cast<double>(n);
        // Three bands to the octave, counted from 100 Hz: 440 Hz gives floor(6.41), band 6. Lower
        // frequencies give a negative band and are dropped.
        const int band = static_cast<int>(std::floor(3.0 * std::log2(hz / 100.0)));
        if (band >= 0 && band < static_cast<int>(bands.size()))
            bands[static_cast<std::size_t>(band)] += std::norm(bins[k]);
    }
    for (double& band : bands)
        band = std::sqrt(band);
    return bands;
}

// Compares the shape of two profiles regardless of loudness. An all-zero profile counts as fully
// alike, so a silent tone fails the pairwise test instead of passing as different. Both vectors
// must have the same length.
double cosineSimilarity(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0.0, na = 0.0, nb = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    return na == 0.0 || nb == 0.0 ? 1.0 : dot / std::sqrt(na * nb);
}

class ToneFileTest : public testing::TestWithParam<ToneFile> {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on decoded
    // samples being there.
    void SetUp() override {
        const std::filesystem::path dir = binDir();
        ASSERT_FALSE(dir.empty()) << "VESMORA_BIN_DIR is not set";
        m_wav = readWav(dir / GetParam().name);
        ASSERT_EQ(m_wav.error, "") << GetParam().name;
        ASSERT_FALSE(m_wav.samples.empty()) << GetParam().name << " holds no samples";
    }

    Wav m_wav;
};

TEST_P(ToneFileTest, LastsWithinItsRange) {
    const double seconds = static_cast<double>(m_wav.samples.size()) / kRate;
    EXPECT_GE(seconds, GetParam().minSeconds) << GetParam().name;
    EXPECT_LE(seconds, GetParam().maxSeconds) << GetParam().name;
}

TEST_P(ToneFileTest, IsLoudButDoesNotClip) {
    const std::vector<double>& s = m_wav.samples;
    const double loudest = peak(s, 0, s.size());
    EXPECT_GE(loudest, 0.25) << GetParam().name << " is nearly silent";
    EXPECT_LT(loudest, 0.99) << GetParam().name << " reaches full scale";
}

TEST_P(ToneFileTest, DecaysAndEndsWithoutAClick) {
    const std::vector<double>& s = m_wav.samples;
    const std::size_t window = s.size() / 10;
    double loudestWindow = 0.0;
    // The windows overlap by nine tenths, so a short loud stretch is not split between two of them
    // and underrated.
    for (std::size_t first = 0; first + window <= s.size(); first += window / 10)
        loudestWindow = std::max(loudestWindow, rms(s, first, window));
    EXPECT_LT(rms(s, s.size() - window, window), 0.25 * loudestWindow)
        << GetParam().name << " does not ring out";

    const std::size_t tail = kRate / 100;
    EXPECT_LT(peak(s, s.size() - tail, tail), 0.005) << GetParam().name << " is still sounding at its end";
    // In 16-bit steps, the last sample may be at most 32 away from zero.
    EXPECT_LT(std::abs(s.back()), 0.001) << GetParam().name << " stops short of silence";
}

INSTANTIATE_TEST_SUITE_P(ShippedTones, ToneFileTest, testing::ValuesIn(kToneFiles),
                         [](const testing::TestParamInfo<ToneFile>& info) {
                             const std::string name = info.param.name;
                             // gtest allows only letters, digits and underscores in these names,
                             // so "DoorBell1.wav" becomes "DoorBell1".
                             return name.substr(0, name.find('.'));
                         });

// A bell tone copied under a second name, or two at the same pitch and timbre, would be one choice twice.
TEST(ToneFilesTest, BellTonesArePairwiseDifferent) {
    struct Profile {
        std::string name;
        std::vector<double> spectrum;
    };
    const std::filesystem::path dir = binDir();
    ASSERT_FALSE(dir.empty()) << "VESMORA_BIN_DIR is not set";
    std::vector<Profile> profiles;
    for (const ToneFile& tone : kToneFiles) {
        if (!tone.isBellTone)
            continue;
        const Wav wav = readWav(dir / tone.name);
        ASSERT_EQ(wav.error, "") << tone.name;
        profiles.push_back({tone.name, spectralProfile(wav.samples)});
    }
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        // Starting at i + 1 compares each pair once and no tone with itself: six bell tones make
        // 15 pairs.
        for (std::size_t j = i + 1; j < profiles.size(); ++j) {
            EXPECT_LT(cosineSimilarity(profiles[i].spectrum, profiles[j].spectrum), 0.8)
                << profiles[i].name << " and " << profiles[j].name << " sound alike";
        }
    }
}

} // namespace
