#pragma once

#include <functional>

class BellPopup;

// Runs the step inside the next popup's modal wait, then closes that popup if the step left it open.
// A ring's own waits for the media and the voice handle some events before the popup is there, so
// the step looks again until it is.
void inNextPopup(std::function<void(BellPopup&)> step);
