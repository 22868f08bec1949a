#pragma once

#include "InstancePlace.h"

#include <QLockFile>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLocalServer;

// One running program per user and folder. The user's first start in a folder holds it (a lock file in a
// folder of the user's alone, named from the folder's canonical path) and listens on a local socket of
// that name beside it; a later start finds the lock held and asks the holder, over the socket, to come to
// the front. Other users' starts have places of their own and run bells of their own.
class SingleInstance {
public:
    enum class Role {
        First,             // this process holds the folder and runs
        AskedTheFirst,     // the request reached the one that runs; this process should end
        FirstDoesNotAnswer // the folder is held but nobody took the request within the patience
    };

    // Decides the role at once; a holder that is still starting is waited for at most that long.
    SingleInstance(const QString& application, const QString& folder,
                   std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role role() const { return m_role; }
    // Called at each later start's request; one that came before the handler was set is handed over then.
    void setFrontRequestHandler(std::function<void()> handler);

    // The name of the lock and the socket: the application and a hash of the folder's canonical path.
    static QString keyOf(const QString& application, const QString& folder);
    // Where this user's starts keep the lock and the socket of that folder.
    static InstancePlace placeOf(const QString& application, const QString& folder);

private:
    bool askTheFirst() const;
    bool lockIsALeftover() const;
    void listen();
    void frontRequested();

    InstancePlace m_place;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_handler;
    bool m_pendingRequest = false;
    Role m_role = Role::FirstDoesNotAnswer;
};
