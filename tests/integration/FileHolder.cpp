// Holds the timetable file as another program would, then lets go: "write" takes the write lock, so
// other writers wait and readers still read; "whole" takes the file whole, so readers wait too. Under the
// lock it sets HIDE to "Y", committed when it lets go after HOLD_MS; it tells "held" and "released".
#include "SqlCipherDatabase.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int fail(const SqlCipherDatabase& engine) {
    std::fprintf(stderr, "%s\n", engine.lastError().toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bool write = argc == 5 && std::strcmp(argv[3], "write") == 0;
    const bool whole = argc == 5 && std::strcmp(argv[3], "whole") == 0;
    if (!write && !whole) {
        std::fprintf(stderr, "usage: file-holder FILE PASSWORD write|whole HOLD_MS\n");
        return 2;
    }
    SqlCipherDatabase engine;
    if (engine.open(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) !=
        SqlCipherDatabase::OpenResult::Opened) {
        return fail(engine);
    }
    if (!engine.exec(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN EXCLUSIVE")) ||
        !engine.exec(QStringLiteral("UPDATE setingan SET HASIL = 'Y' WHERE KODE = 'HIDE'"))) {
        return fail(engine);
    }
    std::printf("held\n");
    std::fflush(stdout);
    QThread::msleep(std::strtoul(argv[4], nullptr, 10));
    if (!engine.exec(QStringLiteral("COMMIT"))) {
        return fail(engine);
    }
    std::printf("released\n");
    std::fflush(stdout);
    return 0;
}
