#pragma once

#include <vector>

// The timbre of one struck bell: its partials relative to the struck pitch.
struct BellVoice {
    struct Partial {
        double ratio;        // frequency over the struck pitch; bells are inharmonic
        double gain;         // amplitude at the strike
        double decaySeconds; // time for the amplitude to fall to 1/e
        double beatHz = 0.0; // a split partial beats slowly, as real bells do
    };

    std::vector<Partial> partials;
    double attackSeconds = 0.002;
};
