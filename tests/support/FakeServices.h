#pragma once

#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeMediaPlayer.h"
#include "FakeShell.h"
#include "FakeSoundPlayer.h"
#include "FakeSpeech.h"
#include "FakeTrayIcon.h"
#include "FakeWaveRecorder.h"
#include "FakeWebView.h"
#include "Journal.h"
#include "Services.h"
#include "XdgAutoStart.h"

#include <QTemporaryDir>

// Every platform service of the window as a fake, telling one journal what it was asked; the autostart
// folders are real ones in a temporary folder of their own.
struct FakeServices {
    FakeServices() {
        clock.journal = &journal;
        dialogs.journal = &journal;
    }

    Journal journal;
    FakeClock clock;
    FakeDialogs dialogs;
    FakeSoundPlayer sound{journal};
    FakeMediaPlayer media{journal};
    FakeSpeech speech{journal, clock};
    FakeWebViewFactory web;
    // Real page views in place of the fake, when a test sets them.
    WebViewFactory* pages = nullptr;
    FakeTrayIcon tray{journal};
    FakeShell shell{journal};
    FakeWaveRecorder recorder{journal};
    // The machine's and the user's autostart folders.
    QTemporaryDir autoStartRoot;
    QString machineAutoStart() const { return autoStartRoot.filePath(QStringLiteral("xdg/autostart")); }
    QString userAutoStart() const { return autoStartRoot.filePath(QStringLiteral("config/autostart")); }
    XdgAutoStart autoStart{machineAutoStart(), userAutoStart()};

    Services services() {
        return Services{clock, dialogs,   sound, media,   speech, pages ? *pages : web,
                        tray,  autoStart, shell, recorder};
    }
};
