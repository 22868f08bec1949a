#pragma once

class Clock;
class Dialogs;

// The platform services the windows use; app/ hands in the real ones, tests their fakes.
struct Services {
    Clock& clock;
    Dialogs& dialogs;
};
