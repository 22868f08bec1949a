// Posts one row and then waits to be killed, so a test can end it at the worst moment.
#include "Database.h"
#include "Table.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: store-writer FILE PASSWORD ACTIVITY\n");
        return 2;
    }
    FormatSettings formats;
    Database db(QStringLiteral("dbVesmora"), formats, nullptr);
    Table table(db, QStringLiteral("tblJADUAL"), QStringLiteral("jadual"));
    db.SetDatabaseFileName(QString::fromLocal8Bit(argv[1]));
    db.SetPassword(QString::fromLocal8Bit(argv[2]));
    table.Open();
    table.Insert();
    table.FieldByName(QStringLiteral("TheDay")).SetAsString(QStringLiteral("WED"));
    table.FieldByName(QStringLiteral("SesStart")).SetAsString(QStringLiteral("10:00:00"));
    table.FieldByName(QStringLiteral("Activity")).SetAsString(QString::fromLocal8Bit(argv[3]));
    table.Post();
    std::printf("posted\n");
    std::fflush(stdout);
    for (;;) {
        QThread::sleep(60);
    }
}
