// Speaks its argument once through Qt's speech service and ends: 0 once spoken, 1 with the reason when it
// failed. A process of its own, since Qt's flite engine frees the flite voices that FliteSpeech speaks with.
#include "QtSpeech.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qt-speaker TEXT\n");
        return 2;
    }
    QtSpeech speech;
    std::unique_ptr<Voice> voice;
    try {
        voice = speech.createVoice();
    } catch (const SpeechError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    QObject::connect(voice.get(), &Voice::spoken, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(voice.get(), &Voice::failed, &app, [](const QString& reason) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        QCoreApplication::exit(1);
    });
    voice->speak(QString::fromLocal8Bit(argv[1]));
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}
