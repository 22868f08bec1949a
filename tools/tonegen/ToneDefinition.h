#pragma once

#include "BellVoice.h"

#include <string>
#include <vector>

// One sound file: a bell voice struck at given times and pitches.
struct ToneDefinition {
    struct Strike {
        double startSeconds;
        double frequency;
        double gain = 1.0;
    };

    std::string fileName;
    double durationSeconds;
    BellVoice voice;
    std::vector<Strike> strikes;
    double fadeOutSeconds = 0.25;
    double peak = 0.7; // of full scale, leaving headroom for rounding and players
};
