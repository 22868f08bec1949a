#include "ToneCatalog.h"

#include <cmath>

namespace {

// Equal temperament, A4 = 440 Hz, by MIDI note number.
double note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

constexpr int F4 = 65;
constexpr int G4 = 67;
constexpr int A4 = 69;
constexpr int C5 = 72;
constexpr int D5 = 74;
constexpr int E5 = 76;
constexpr int F5 = 77;
constexpr int G5 = 79;
constexpr int A5 = 81;
constexpr int E6 = 88;
constexpr int G6 = 91;
constexpr int C7 = 96;

// A free bar's modes: the door chime's bright, hard "ding".
BellVoice toneBar() {
    return {{{1.0, 1.0, 0.95, 0.6}, {2.756, 0.32, 0.45}, {5.404, 0.12, 0.16}, {8.933, 0.05, 0.07}}, 0.002};
}

// A chime tube: a mellow, fuller "dong" with a soft hum below the pitch.
BellVoice tubularChime() {
    return {{{0.5, 0.12, 1.1},
             {1.0, 1.0, 0.9, 0.9},
             {2.0, 0.42, 0.55},
             {3.0, 0.22, 0.35},
             {4.07, 0.12, 0.2},
             {5.2, 0.05, 0.1}},
            0.004};
}

// The small steel gong of an electric school bell: bright and short, so the rapid strikes stay distinct.
BellVoice schoolGong() {
    return {{{1.0, 1.0, 0.32, 1.5},
             {2.32, 0.62, 0.24},
             {4.25, 0.4, 0.14},
             {6.63, 0.24, 0.09},
             {9.38, 0.14, 0.05}},
            0.001};
}

// A small glass-like bar for the notification ping.
BellVoice pingBar() {
    return {{{1.0, 1.0, 0.3}, {2.756, 0.25, 0.11}, {5.404, 0.08, 0.05}}, 0.001};
}

// A hand bell is tuned so that its strongest overtone is the twelfth (three times the pitch).
BellVoice handBell() {
    return {{{1.0, 1.0, 0.75, 1.1}, {2.42, 0.14, 0.4}, {3.0, 0.45, 0.55}, {4.3, 0.2, 0.25}, {5.9, 0.1, 0.12}},
            0.003};
}

// Soft tuned bars for announcements, gentle enough to precede speech.
BellVoice vibraBar() {
    return {{{1.0, 1.0, 0.7, 0.5}, {4.0, 0.18, 0.3}, {10.0, 0.04, 0.08}}, 0.006};
}

ToneDefinition::Strike at(double seconds, int midi, double gain = 1.0) {
    return {seconds, note(midi), gain};
}

// Evenly spaced strikes, every other one a little softer, like a clapper swinging between two sides.
std::vector<ToneDefinition::Strike> repeated(int midi, double firstSeconds, double intervalSeconds, int count,
                                             double softGain) {
    std::vector<ToneDefinition::Strike> strikes;
    for (int i = 0; i < count; ++i)
        strikes.push_back(at(firstSeconds + i * intervalSeconds, midi, i % 2 == 0 ? 1.0 : softGain));
    return strikes;
}

} // namespace

std::vector<ToneDefinition> ToneCatalog::shippedTones() {
    std::vector<ToneDefinition> tones;
    tones.push_back({"DoorBell1.wav", 2.8, toneBar(), {at(0.0, E5), at(0.6, C5, 0.95)}});
    tones.push_back({"DoorBell2.wav", 3.0, tubularChime(), {at(0.0, A4), at(0.8, F4, 1.1)}, 0.3});
    // About 22 strikes a second for 1.7 s, then the gong rings out.
    tones.push_back({"BelSekolah.wav", 2.6, schoolGong(), repeated(A5, 0.0, 0.045, 38, 0.8), 0.2});
    tones.push_back({"notify.wav", 1.1, pingBar(), {at(0.0, G6, 0.8), at(0.07, C7)}, 0.15});
    tones.push_back({"HandBell1.wav", 2.6, handBell(), {at(0.0, E6), at(0.45, E6, 0.8), at(0.9, E6, 0.9)}});
    // A lower bell shaken back and forth.
    tones.push_back({"HandBell2.wav", 2.8, handBell(), repeated(F5, 0.0, 0.18, 7, 0.75)});
    tones.push_back({"assembly.wav", 3.2, vibraBar(), {at(0.0, G4), at(0.45, C5), at(0.9, E5)}, 0.4});
    return tones;
}

ToneDefinition ToneCatalog::lunchMelody() {
    return {"lunch-source.wav",
            4.4,
            tubularChime(),
            {at(0.0, C5), at(0.38, E5, 0.9), at(0.76, G5), at(1.14, A5, 0.85), at(1.52, G5, 0.9),
             at(1.9, E5, 0.85), at(2.28, D5, 0.9), at(2.66, C5)},
            0.4};
}
