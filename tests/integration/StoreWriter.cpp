// Posts one row through the timetable model, as the editing form posts it, and then waits to be killed,
// so a test can end it at the worst moment; with --loop it posts numbered rows one after another until it
// is killed, telling each one posted.
#include "Errors.h"
#include "FormatSettings.h"
#include "TimetableModel.h"
#include "TimetableStore.h"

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
    TimetableStore store;
    TimetableModel model(store, formats);
    try {
        store.open(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
        model.load();
        const QString activity = QString::fromLocal8Bit(argv[3]);
        for (int n = 0;; ++n) {
            const int row = model.insert(model.rowCount());
            model.setFieldText(row, TimetableModel::Day, QStringLiteral("WED"));
            model.setFieldText(row, TimetableModel::Start, QStringLiteral("10:00:00"));
            model.setFieldText(row, TimetableModel::Activity,
                               loop ? QStringLiteral("%1 %2").arg(activity).arg(n) : activity);
            model.post();
            if (loop) {
                std::printf("posted %d\n", n);
                std::fflush(stdout);
            } else {
                std::printf("posted\n");
                std::fflush(stdout);
                break;
            }
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    for (;;) {
        QThread::sleep(60);
    }
}
