// An X session manager of the smallest kind, for a test to log a client out: it prints its
// SESSION_MANAGER address and tells "registered" when a client joins. At "checkpoint" or "logout" on its
// input it asks the client to save (a logout with shutdown, any interaction allowed) and tells "saved 1"
// or "saved 0" (the client's success), and "cancelled" if the client cancelled the shutdown; at "die" it
// tells the client to end, and "closed" once it has gone. It ends when the client has gone or its input
// closes.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

SmsConn g_client = nullptr;
bool g_loggingOut = false;

void tell(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// No authentication: the socket is this test's own.
Bool acceptAnyHost(char*) {
    return True;
}

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    g_client = conn;
    tell("registered");
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int) {
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool cancelShutdown) {
    if (cancelShutdown) {
        tell("cancelled");
    }
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
    tell(success ? "saved 1" : "saved 0");
    if (!g_loggingOut) {
        SmsSaveComplete(conn);
    }
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    if (conn == g_client) {
        g_client = nullptr;
        tell("closed");
        QCoreApplication::quit();
    }
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i) {
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
    }
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    std::memset(callbacks, 0, sizeof(*callbacks));
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

void watchConnection(IceConn conn) {
    auto* notifier = new QSocketNotifier(IceConnectionNumber(conn), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [conn, notifier] {
        if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
            notifier->setEnabled(false);
            if (g_client && SmsGetIceConnection(g_client) == conn) {
                g_client = nullptr;
                tell("closed");
                QCoreApplication::quit();
            }
        }
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    char error[256] = {};
    if (!SmsInitialize("vesmora-test", "1.0", newClient, nullptr, acceptAnyHost, sizeof(error), error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    // A client that goes away is told by its connection; ICE's own handler would end this program.
    IceSetIOErrorHandler([](IceConn) {});
    int all = 0;
    IceListenObj* everywhere = nullptr;
    if (!IceListenForConnections(&all, &everywhere, sizeof(error), error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Local sockets only: ICE also listens on every network address, which a test has no use for.
    std::vector<IceListenObj> local;
    std::vector<IceListenObj> network;
    for (int i = 0; i < all; ++i) {
        char* id = IceGetListenConnectionString(everywhere[i]);
        (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0 ? local : network)
            .push_back(everywhere[i]);
        std::free(id);
    }
    std::free(everywhere);
    auto handedBack = [](const std::vector<IceListenObj>& listeners) {
        auto* array = static_cast<IceListenObj*>(std::malloc(sizeof(IceListenObj) * (listeners.size() + 1)));
        std::copy(listeners.begin(), listeners.end(), array);
        return array;
    };
    IceFreeListenObjs(static_cast<int>(network.size()), handedBack(network));
    const int count = static_cast<int>(local.size());
    IceListenObj* listeners = handedBack(local);
    if (count == 0) {
        std::fprintf(stderr, "ICE listens on no local socket\n");
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], acceptAnyHost);
        IceListenObj listener = listeners[i];
        auto* notifier =
            new QSocketNotifier(IceGetListenConnectionNumber(listener), QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [listener] {
            IceAcceptStatus accepted = IceAcceptSuccess;
            IceConn conn = IceAcceptConnection(listener, &accepted);
            if (!conn || accepted != IceAcceptSuccess) {
                return;
            }
            // The connection setup is a few messages long; the client waits for its answers.
            IceConnectStatus status = IceConnectPending;
            while ((status = IceConnectionStatus(conn)) == IceConnectPending) {
                if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
                    break;
                }
            }
            if (status == IceConnectAccepted) {
                watchConnection(conn);
            } else {
                IceCloseConnection(conn);
            }
        });
    }
    char* address = IceComposeNetworkIdList(count, listeners);
    std::printf("SESSION_MANAGER=%s\n", address);
    std::fflush(stdout);
    std::free(address);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char line[64] = {};
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof(line) - 1);
        // The test's end: the sockets go with the listeners.
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        if (!g_client) {
            tell("no client");
            return;
        }
        if (std::strncmp(line, "die", 3) == 0) {
            SmsDie(g_client);
            return;
        }
        g_loggingOut = std::strncmp(line, "logout", 6) == 0;
        SmsSaveYourself(g_client, SmSaveBoth, g_loggingOut ? True : False, SmInteractStyleAny, False);
    });
    const int result = QCoreApplication::exec();
    IceFreeListenObjs(count, listeners);
    return result;
}
