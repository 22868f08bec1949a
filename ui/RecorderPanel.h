#pragma once

#include <QObject>
#include <QString>

namespace Ui {
class MainWindow;
}
class HandlerGuard;
class Dialogs;
class WaveRecorder;

// The announcement recorder of the editing form: a short recording from the microphone, saved as a
// WAV file beside the program, where the WAV picker and the announcement look for it.
class RecorderPanel : public QObject {
    Q_OBJECT

public:
    // How long one recording lasts.
    static constexpr int kRecordMs = 7100;

    RecorderPanel(Ui::MainWindow& ui, WaveRecorder& recorder, Dialogs& dialogs, const HandlerGuard& guard,
                  QObject* parent = nullptr);

    void setProgramFolder(const QString& folder) { m_folder = folder; }

    void showPanel();
    void hidePanel();
    // Checks the name, warns, and starts recording; the window takes no input until it is over, but
    // repaints and answers meanwhile. Throws when the recording could not begin.
    void startRecording();
    // Saves the recording under the name typed, replacing a file of that name, and lets it go.
    void stopRecording();

private:
    void recordingOver(bool ok);

    Ui::MainWindow& ui;
    WaveRecorder& m_recorder;
    Dialogs& m_dialogs;
    const HandlerGuard& m_guard;
    QString m_folder;
};
