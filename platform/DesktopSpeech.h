#pragma once

#include "Speech.h"

#include <memory>

// The speech the bell speaks with on this system.
std::unique_ptr<Speech> createDesktopSpeech();
