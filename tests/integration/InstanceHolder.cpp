// Takes a folder as the program does, so a test can hold it from another process and kill that process:
// tells its role, then "front" at each later start's request. Started by root with --uid, it first becomes
// that user, as another account's bell on the same computer.
#include "SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

int main(int argc, char* argv[]) {
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--uid") == 0) {
#ifdef Q_OS_UNIX
        const passwd* user = ::getpwuid(static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10)));
        if (user == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 ||
            ::setuid(user->pw_uid) != 0) {
            std::perror("instance-holder: cannot become that user");
            return 2;
        }
#endif
        first = 3;
    }
    QCoreApplication app(argc, argv);
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: instance-holder [--uid UID] APPLICATION FOLDER\n");
        return 2;
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[first]), QString::fromLocal8Bit(argv[first + 1]));
    auto tell = [](const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    if (instance.role() != SingleInstance::Role::First) {
        tell(instance.role() == SingleInstance::Role::AskedTheFirst ? "asked" : "unanswered");
        return 0;
    }
    tell("first");
    instance.setFrontRequestHandler([&] { tell("front"); });
    return QCoreApplication::exec();
}
