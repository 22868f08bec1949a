#pragma once

#include <functional>

class BellPopup;

// Runs the step on the next popup shown, from the event loop once it is on the screen, then closes that
// popup if the step left it open. Nothing waits for the popup: the step runs when it comes.
void inNextPopup(std::function<void(BellPopup&)> step);
