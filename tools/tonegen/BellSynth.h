#pragma once

#include "ToneDefinition.h"

#include <cstddef>
#include <vector>

// Modal synthesis of struck bells: every strike adds exponentially decaying partials.
class BellSynth {
public:
    explicit BellSynth(int sampleRate);

    // Samples in [-1, 1], scaled so that the loudest one reaches tone.peak, ending in silence.
    std::vector<double> render(const ToneDefinition& tone) const;

private:
    void addStrike(std::vector<double>& buffer, const BellVoice& voice,
                   const ToneDefinition::Strike& strike) const;
    void addPartial(std::vector<double>& buffer, std::size_t start, double frequency, double gain,
                    double decaySeconds, double attackSeconds) const;
    void fadeOut(std::vector<double>& buffer, double seconds) const;
    static void normalise(std::vector<double>& buffer, double peak);

    int m_sampleRate;
};
