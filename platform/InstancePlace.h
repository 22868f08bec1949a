#pragma once

#include <QString>

// Where one user's starts keep a folder's lock file and socket: a place no other account can write to,
// so nobody else can hold, block or answer for this user's bell. Looked up anew at each start.
struct InstancePlace {
    QString lockFile;   // empty when the user has no such place: the start then runs unguarded
    QString socketName; // a path on Unix, a pipe's name on Windows

    // The place of the lock and socket named by key; folders of the user's own are made if missing.
    static InstancePlace of(const QString& application, const QString& key);

    // Clears what lies at the lock's path and is no lock file of this user's: a link (never its target),
    // a folder, a file of another owner. In the private folder only this user can have left them.
    void clearStrangerAtLock() const;
    // Clears whatever lies at the socket's path, as a killed holder leaves it.
    void clearSocket() const;
    // Removes the lock file itself, once it is known to be a leftover.
    void removeLock() const;
};
