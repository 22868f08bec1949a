/*
 * Measures how loud a recording is and how its power spreads over frequencies. The two frequency
 * measures share one helper, which cuts the samples into windowed blocks and runs a one-frequency
 * filter over each. One divides that power by the total, the other repeats the whole pass for each
 * candidate frequency. Nothing is kept between calls.
 */
#include "SignalMeasures.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Blocks of a tenth of a second under a Hann window: narrow enough to tell a bell's partials apart.
constexpr std::size_t blocksPerSecond = 10;

std::vector<double> hann(std::size_t length) {
    std::vector<double> window(length);
    for (std::size_t i = 0; i < length; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                         static_cast<double>(length - 1));
    }
    return window;
}

// Power at the frequency and in total, both weighted by the window, summed over the blocks.
std::pair<double, double> powers(std::span<const double> samples, double frequency, int sampleRate) {
    const std::size_t block = static_cast<std::size_t>(sampleRate) / blocksPerSecond;
    // Less than one block, a tenth of a second, counts as silence; a shorter rest after the last
    // full block is ignored too.
    if (samples.size() < block) {
        return {0.0, 0.0};
    }
    const std::vector<double> window = hann(block);
    double windowSum = 0.0;
    double windowSquares = 0.0;
    for (double w : window) {
        windowSum += w;
        windowSquares += w * w;
    }
    // Goertzel's recurrence: it needs just this coefficient and two past values, and the frequency
    // need not fall on a multiple of ten hertz.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / sampleRate);
    double atFrequency = 0.0;
    double total = 0.0;
    for (std::size_t start = 0; start + block <= samples.size(); start += block) {
        double s1 = 0.0;
        double s2 = 0.0;
        for (std::size_t i = 0; i < block; ++i) {
            const double x = samples[start + i] * window[i];
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
            total += x * x;
        }
        const double magnitudeSquared = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        // A sine of amplitude A gives |X| = A * windowSum / 2 and a windowed power of A^2/2 * windowSquares.
        const double amplitude = 2.0 * std::sqrt(magnitudeSquared) / windowSum;
        // In the same unit as the total: a pure sine of amplitude 0.5 adds about 0.125 *
        // windowSquares to both, a share near 1.
        atFrequency += amplitude * amplitude / 2.0 * windowSquares;
    }
    return {atFrequency, total};
}

} // namespace

double rms(std::span<const double> samples) {
    if (samples.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (double sample : samples) {
        sum += sample * sample;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double powerShare(std::span<const double> samples, double frequency, int sampleRate) {
    const auto [atFrequency, total] = powers(samples, frequency, sampleRate);
    // Silence has no power to share out; the test avoids 0/0.
    return total > 0.0 ? atFrequency / total : 0.0;
}

double dominantFrequency(std::span<const double> samples, double lowest, double highest, int sampleRate) {
    double best = lowest;
    // Below any real power, so the first candidate is always taken; on a tie, as in silence, the
    // lowest frequency stays.
    double bestPower = -1.0;
    for (double frequency = lowest; frequency <= highest; frequency += 1.0) {
        const double power = powers(samples, frequency, sampleRate).first;
        if (power > bestPower) {
            bestPower = power;
            best = frequency;
        }
    }
    return best;
}
