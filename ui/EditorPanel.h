#pragma once

#include "ProgramFolders.h"

#include "RecordNavigator.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class MainWindow;
}
class DayFilterModel;
class Dialogs;
class HandlerGuard;
class QDataWidgetMapper;
class QLineEdit;
class QWidget;
class SessionDelegate;
class SoundPlayer;
class Speech;
class Voice;
class TimetableModel;
struct Session;

// Edit mode's form of one row: the day filter, the controls bound to the current row through a
// mapper, the record navigator, the grid's choice of a row, the trials and the file pickers. Text
// typed into a control is handed to the row when the focus leaves the control, and every move,
// filter change, mode change and the program's end hands it over and writes a changed row first; a
// value the store refuses stays in its control, which keeps the focus.
class EditorPanel : public QObject {
    Q_OBJECT

public:
    EditorPanel(Ui::MainWindow& ui, TimetableModel& model, DayFilterModel& days, const HandlerGuard& guard,
                Dialogs& dialogs, SoundPlayer& sound, Speech& speech, QObject* parent = nullptr);
    ~EditorPanel() override;

    void setFolders(const ProgramFolders& folders) { m_folders = folders; }
    // How the window moves the focus on to its next control, for the Enter key.
    void setFocusNext(std::function<void()> focusNext) { m_focusNext = std::move(focusNext); }

    // The current row among the rows the filter shows, or -1.
    int currentRow() const { return m_current; }
    // The session of the current row, with its pending values; nullptr without one.
    const Session* currentSession() const;
    // The row the filter shows the stored session of that id at, or -1.
    int rowOfSession(qint64 id) const;
    // Shows that row as the current one, as the watching bell's cursor does; nothing is handed over.
    void showRow(int row);
    // Shows the rows of the day's code from the first on, once a changed row is written.
    void showDay(const QString& code);
    // The day box shows the code the rows are filtered by, and filters nothing anew.
    void showCodeInDayBox(const QString& code);
    // Hands the controls' text over and writes a changed row, or drops an unchanged one. Throws when a
    // control's text or the row is refused; the row then stays as it is.
    void completeChange();
    // As the program ends: what could be handed over is written, a refusal having been shown.
    void completeChangeAtEnd();
    // The same where nothing may be shown (the session saving, the display gone): a refusal is dropped.
    void writePendingChange();

    // The navigator's actions, and the form's buttons beside them.
    void moveTo(int row);
    void moveFirst();
    void moveUp();
    void moveDown();
    void moveLast();
    void insertRow();
    void deleteRow();
    void editRow();
    void postRow();
    void cancelRow();
    void refresh();
    void filterByDayBox();
    void tryOpeningTone();
    void tryClosingTone();
    void speakText();
    void pickWav();
    void pickMp3();
    void toggleGrid();

Q_SIGNALS:
    // The current row, or what it shows, changed.
    void currentRowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QWidget* control;
        // The line edit that holds the text: the control itself or a combo box's.
        QLineEdit* editor;
        int column;
    };

    void setUpControls();
    void triggered(RecordNavigator::Action action);
    // Edit state for the current row, as typing starts it; an insert on an empty day. False when there
    // is nothing to edit, an error of the store having been shown.
    bool beginEdit();
    // Hands one control's text to the row if it differs from the row's; on a refusal the control keeps
    // the focus, and the refusal is thrown.
    void handOver(const Binding& binding);
    void handOverAll();
    // The focus left a control within the window: its text is handed over, a refusal shown.
    void leftControl(const Binding& binding);
    // Text the program puts into a control starts edit state as typing does.
    bool putText(QLineEdit* edit, const QString& text);
    void prefillText();
    void pickFile(const QString& preset, const QString& filter, QLineEdit* target, const QString& secondLine);
    void tryTone(int column);
    // Shows the current row in the controls, the grid and the navigator.
    void showCurrent();
    void selectGridRow();
    void updateNavigator();
    // The filter applied again once the rows changed.
    void refilter();
    int sourceRow(int row) const;
    int rowCount() const;
    const Binding* bindingOf(const QObject* watched) const;

    Ui::MainWindow& ui;
    TimetableModel& m_model;
    DayFilterModel& m_days;
    const HandlerGuard& m_guard;
    Dialogs& m_dialogs;
    SoundPlayer& m_sound;
    Speech& m_speech;
    // The voice of the last "Try", while it speaks.
    std::unique_ptr<Voice> m_trialVoice;
    ProgramFolders m_folders = ProgramFolders::portable(QString());
    std::function<void()> m_focusNext;
    SessionDelegate* m_delegate = nullptr;
    QDataWidgetMapper* m_mapper = nullptr;
    RecordNavigator* m_navigator = nullptr;
    std::vector<Binding> m_bindings;
    int m_current = -1;
    // The grid is following the current row, not the user.
    bool m_following = false;
    // The timetable's rows are being inserted, removed, moved or read again.
    bool m_modelChanging = false;
    // A refused control is being given the focus back.
    bool m_refocusing = false;
};
