#include "DesktopSpeech.h"
#include "QtSpeech.h"

std::unique_ptr<Speech> createDesktopSpeech() {
    return std::make_unique<QtSpeech>();
}
