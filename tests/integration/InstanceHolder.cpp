// Takes a program folder as the program does, so a test can hold it from another process and kill
// that process: tells its role, then "front" at each later start's request.
#include "SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: instance-holder APPLICATION FOLDER\n");
        return 2;
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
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
