// Writes to the timetable until it is killed, telling each write done, so a test can kill it in the
// middle of one: "add" adds sessions "LABEL 0", "LABEL 1", ... one at a time; "replace" puts COUNT
// sessions "LABEL n" in place of the whole timetable for n = 0, 1, ...; "record" records rings of
// sessions "LABEL 0", "LABEL 1", ... in the history.
#include "Errors.h"
#include "TimetableStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bool adding = argc == 5 && std::strcmp(argv[4], "add") == 0;
    const bool replacing = argc == 6 && std::strcmp(argv[4], "replace") == 0;
    const bool recording = argc == 5 && std::strcmp(argv[4], "record") == 0;
    if (!adding && !replacing && !recording) {
        std::fprintf(stderr, "usage: timetable-writer FILE PASSWORD LABEL add | replace COUNT | record\n");
        return 2;
    }
    const QString label = QString::fromLocal8Bit(argv[3]);
    const int count = replacing ? std::atoi(argv[5]) : 1;
    TimetableStore store;
    try {
        store.open(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
        for (int n = 0;; ++n) {
            std::vector<Session> sessions;
            for (int i = 0; i < count; ++i) {
                Session session;
                session.day = QStringLiteral("WED");
                session.start = QTime(8, 0).addSecs(60 * i);
                session.activity = QStringLiteral("%1 %2").arg(label).arg(n);
                session.tone1 = QStringLiteral("DoorBell1");
                session.media = QStringLiteral("T");
                sessions.push_back(session);
            }
            if (recording) {
                const Session& session = sessions.front();
                store.record({QDateTime(QDate(2027, 1, 4), session.start), session.start, session.day,
                              session.activity, RingOutcome::kRang, 120, QStringLiteral("DoorBell1.wav")});
                std::printf("recorded %d\n", n);
            } else if (adding) {
                store.add(sessions.front());
                std::printf("added %d\n", n);
            } else {
                store.replaceAll(sessions);
                std::printf("replaced %d\n", n);
            }
            std::fflush(stdout);
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
