/*
 * Tries a fixed list of freedesktop sound files in order and returns the first that exists as a
 * file.
 */
#include "DesktopSound.h"

#include <QFileInfo>

QString defaultAlertSound() {
    static const char* const candidates[] = {
        "/usr/share/sounds/freedesktop/stereo/bell.oga",
        "/usr/share/sounds/freedesktop/stereo/dialog-warning.oga",
        "/usr/share/sounds/freedesktop/stereo/message.oga",
        "/usr/share/sounds/freedesktop/stereo/complete.oga",
    };
    for (const char* candidate : candidates) {
        const QString path = QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    // An empty path makes QtSoundPlayer beep instead.
    return {};
}
