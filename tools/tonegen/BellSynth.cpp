/*
 * Renders a tone by summing decaying sine waves into one buffer of doubles. render sizes the
 * buffer, lets each strike add its partials from its start sample to the buffer's end, then scales
 * the mix and fades its tail. The object itself holds just the sample rate, so one render leaves
 * nothing behind for the next.
 */
#include "BellSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

BellSynth::BellSynth(int sampleRate) : m_sampleRate(sampleRate) {}

std::vector<double> BellSynth::render(const ToneDefinition& tone) const {
    const auto length = static_cast<std::size_t>(std::lround(tone.durationSeconds * m_sampleRate));
    std::vector<double> buffer(length, 0.0);
    for (const ToneDefinition::Strike& strike : tone.strikes)
        addStrike(buffer, tone.voice, strike);
    // Scaling has to wait for the last strike, because overlapping strikes add up. The fade after
    // it multiplies by at most 1, so it cannot lift a sample above the peak again.
    normalise(buffer, tone.peak);
    fadeOut(buffer, tone.fadeOutSeconds);
    return buffer;
}

void BellSynth::addStrike(std::vector<double>& buffer, const BellVoice& voice,
                          const ToneDefinition::Strike& strike) const {
    const auto start = static_cast<std::size_t>(std::lround(strike.startSeconds * m_sampleRate));
    if (start >= buffer.size())
        return;
    // Partials near Nyquist would alias into audible low tones.
    const double highest = 0.45 * m_sampleRate;
    for (const BellVoice::Partial& partial : voice.partials) {
        const double frequency = strike.frequency * partial.ratio;
        const double gain = strike.gain * partial.gain;
        if (partial.beatHz > 0.0) {
            const double half = partial.beatHz / 2.0;
            // Two half-gain sines beatHz apart swell and fade beatHz times a second: 440 Hz with a
            // beat of 0.6 becomes 439.7 and 440.3. The upper one decides for both, so a split
            // partial is never left with one half.
            if (frequency + half < highest) {
                addPartial(buffer, start, frequency - half, gain / 2.0, partial.decaySeconds,
                           voice.attackSeconds);
                addPartial(buffer, start, frequency + half, gain / 2.0, partial.decaySeconds,
                           voice.attackSeconds);
            }
        } else if (frequency < highest) {
            addPartial(buffer, start, frequency, gain, partial.decaySeconds, voice.attackSeconds);
        }
    }
}

void BellSynth::addPartial(std::vector<double>& buffer, std::size_t start, double frequency, double gain,
                           double decaySeconds, double attackSeconds) const {
    const double rate = m_sampleRate;
    // At least one sample, as the ramp below divides by this. An attack of 0.002 s at 44100 Hz
    // gives 88.2 samples, over which the envelope rises from 0.
    const double attackSamples = std::max(1.0, attackSeconds * rate);
    for (std::size_t i = start; i < buffer.size(); ++i) {
        const double n = static_cast<double>(i - start);
        const double t = n / rate;
        double envelope = gain * std::exp(-t / decaySeconds);
        if (n < attackSamples)
            envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * n / attackSamples);
        buffer[i] += envelope * std::sin(2.0 * std::numbers::pi * frequency * t);
    }
}

void BellSynth::fadeOut(std::vector<double>& buffer, double seconds) const {
    const auto length =
        std::min(buffer.size(), static_cast<std::size_t>(std::lround(seconds * m_sampleRate)));
    // A fade of one sample would divide by zero below.
    if (length < 2)
        return;
    const std::size_t first = buffer.size() - length;
    // Half a cosine from 1 to exactly 0 on the last sample, so the file cannot end in a click.
    for (std::size_t k = 0; k < length; ++k) {
        const double x = static_cast<double>(k) / static_cast<double>(length - 1);
        buffer[first + k] *= 0.5 + 0.5 * std::cos(std::numbers::pi * x);
    }
}

void BellSynth::normalise(std::vector<double>& buffer, double peak) {
    double loudest = 0.0;
    for (double sample : buffer)
        loudest = std::max(loudest, std::abs(sample));
    // An empty or silent buffer has no peak to scale from.
    if (loudest <= 0.0)
        return;
    const double scale = peak / loudest;
    for (double& sample : buffer)
        sample *= scale;
}
