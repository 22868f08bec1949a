#pragma once

#include "ToneDefinition.h"

#include <vector>

// The sounds shipped beside the program.
class ToneCatalog {
public:
    // The tones offered for bells, and the sample announcement.
    static std::vector<ToneDefinition> shippedTones();
    // A longer melody, only the source of a compressed sample.
    static ToneDefinition lunchMelody();
};
