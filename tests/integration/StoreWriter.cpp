// Posts one row and then waits to be killed, so a test can end it at the worst moment; with --loop
// it posts numbered rows one after another until it is killed, telling each one posted.
#include "Database.h"
#include "Table.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bool loop = argc == 5 && std::strcmp(argv[4], "--loop") == 0;
    if (argc != 4 && !loop) {
        std::fprintf(stderr, "usage: store-writer FILE PASSWORD ACTIVITY [--loop]\n");
        return 2;
    }
    FormatSettings formats;
    Database db(QStringLiteral("dbVesmora"), formats, nullptr);
    Table table(db, QStringLiteral("tblJADUAL"), QStringLiteral("jadual"));
    db.SetDatabaseFileName(QString::fromLocal8Bit(argv[1]));
    db.SetPassword(QString::fromLocal8Bit(argv[2]));
    table.Open();
    const QString activity = QString::fromLocal8Bit(argv[3]);
    for (int n = 0;; ++n) {
        table.Insert();
        table.FieldByName(QStringLiteral("TheDay")).SetAsString(QStringLiteral("WED"));
        table.FieldByName(QStringLiteral("SesStart")).SetAsString(QStringLiteral("10:00:00"));
        table.FieldByName(QStringLiteral("Activity"))
            .SetAsString(loop ? QStringLiteral("%1 %2").arg(activity).arg(n) : activity);
        table.Post();
        if (loop) {
            std::printf("posted %d\n", n);
            std::fflush(stdout);
        } else {
            std::printf("posted\n");
            std::fflush(stdout);
            break;
        }
    }
    for (;;) {
        QThread::sleep(60);
    }
}
