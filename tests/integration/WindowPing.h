#pragma once

#include <QString>

// Sends the window manager's ping (_NET_WM_PING) to a client window on $DISPLAY and waits, some seconds
// at most, for its answer, which Qt gives from its event loop as it reads the ping; whether it came.
bool windowAnswersPing(const QString& window, int seconds);

// Two pings answered: Qt hands the keys and clicks it read with the first ping on to its widgets before
// it reads the second, so what the window was sent before has been handled.
bool windowHasHandledItsInput(const QString& window, int seconds);
