#pragma once

class AutoStart;
class Clock;
class Dialogs;
class MediaPlayer;
class Shell;
class SoundPlayer;
class Speech;
class TrayIcon;
class WaveRecorder;
class WebViewFactory;

// The platform services the windows use; app/ hands in the real ones, tests their fakes.
struct Services {
    Clock& clock;
    Dialogs& dialogs;
    SoundPlayer& sound;
    // One player for the program's life.
    MediaPlayer& media;
    Speech& speech;
    WebViewFactory& web;
    TrayIcon& tray;
    AutoStart& autoStart;
    Shell& shell;
    // The sound input that announcements are recorded from.
    WaveRecorder& recorder;
};
