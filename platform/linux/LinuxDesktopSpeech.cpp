#include "DesktopSpeech.h"
#include "FliteSpeech.h"

std::unique_ptr<Speech> createDesktopSpeech() {
    return std::make_unique<FliteSpeech>();
}
