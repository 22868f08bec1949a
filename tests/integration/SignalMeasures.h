#pragma once

#include <span>

// Measures of recorded sound, samples in [-1, 1).

// An RMS far above the rounding noise of the audio path and far below any sound the tests play.
constexpr double audible = 0.01;

// The root mean square; a silent or empty recording gives 0.
double rms(std::span<const double> samples);

// The share, from 0 to 1, of the recording's power that lies within about ten hertz of the frequency.
double powerShare(std::span<const double> samples, double frequency, int sampleRate);

// The frequency between the bounds, in steps of one hertz, that holds the most power.
double dominantFrequency(std::span<const double> samples, double lowest, double highest, int sampleRate);
