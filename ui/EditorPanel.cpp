#include "EditorPanel.h"

#include "DayFilterModel.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FileNameRules.h"
#include "FormComboBox.h"
#include "HandlerGuard.h"
#include "MediaChoice.h"
#include "SessionDelegate.h"
#include "SoundPlayer.h"
#include "Speech.h"
#include "Text.h"
#include "TimetableModel.h"
#include "ui_MainWindow.h"

#include <QDataWidgetMapper>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

// True for a key that changes a line edit's text: a character, Backspace, Delete, cut, paste, undo.
bool changesText(const QKeyEvent* event) {
    // These two are tested by key, since the text they carry is a control character that the last
    // test turns down.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        return true;
    }
    for (const auto sequence :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine}) {
        if (event->matches(sequence)) {
            return true;
        }
    }
    const QString text = event->text();
    // The letter "a", 97, counts as a change; a control character such as 3, or 127, does not.
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

// Another window or a menu took or gave back the focus: no control was left or entered.
bool withinWindow(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

EditorPanel::EditorPanel(Ui::MainWindow& ui, TimetableModel& model, DayFilterModel& days,
                         const HandlerGuard& guard, Dialogs& dialogs, SoundPlayer& sound, Speech& speech,
                         QObject* parent)
    : QObject(parent), ui(ui), m_model(model), m_days(days), m_guard(guard), m_dialogs(dialogs),
      m_sound(sound), m_speech(speech) {
    setUpControls();
}

EditorPanel::~EditorPanel() = default;

void EditorPanel::setUpControls() {
    ui.dbrMEDIA->setItems({tr("Text"), tr("WAV file"), tr("MP3 file")},
                          {QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("M")}, 3);
    // The buttons made above join the tab order at the group's place.
    QWidget* before = ui.BitBtn3;
    for (int i = 0; QRadioButton* item = ui.dbrMEDIA->button(i); ++i) {
        QWidget::setTabOrder(before, item);
        before = item;
        item->installEventFilter(this);
    }
    QWidget::setTabOrder(before, ui.dbeTXT);

    m_bindings = {
        {ui.DBComboBox1, ui.DBComboBox1->lineEdit(), TimetableModel::Day},
        {ui.dbeSesStart, ui.dbeSesStart, TimetableModel::Start},
        {ui.dbeSesStop, ui.dbeSesStop, TimetableModel::Stop},
        {ui.dbeActivity, ui.dbeActivity, TimetableModel::Activity},
        {ui.dbcTone1, ui.dbcTone1->lineEdit(), TimetableModel::Tone1},
        {ui.dbcTone2, ui.dbcTone2->lineEdit(), TimetableModel::Tone2},
        {ui.dbrMEDIA, nullptr, TimetableModel::Media},
        {ui.dbeTXT, ui.dbeTXT, TimetableModel::Text},
        {ui.dbeWAV, ui.dbeWAV, TimetableModel::Wav},
        {ui.dbeMP3, ui.dbeMP3, TimetableModel::Mp3},
    };
    // While the rows change, the grid moves its own current row; only the user's choice moves the form's.
    // Connected before the grid and the mapper are, so that this is known before they hear of a change.
    const auto changing = [this] {
        m_modelChanging = true;
    };
    const auto changed = [this] {
        m_modelChanging = false;
    };
    connect(&m_days, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(&m_days, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(&m_days, &QAbstractItemModel::rowsAboutToBeMoved, this, changing);
    connect(&m_days, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    connect(&m_days, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&m_days, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&m_days, &QAbstractItemModel::rowsMoved, this, changed);
    connect(&m_days, &QAbstractItemModel::modelReset, this, changed);
    connect(&m_days, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    connect(&m_days, &QAbstractItemModel::layoutChanged, this, changed);
    m_delegate = new SessionDelegate(this);
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(&m_days);
    m_mapper->setItemDelegate(m_delegate);
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    for (const Binding& binding : m_bindings) {
        m_mapper->addMapping(binding.control, binding.column);
        binding.control->installEventFilter(this);
        if (binding.editor) {
            // A change by the mouse (a middle-click paste, a drop) starts edit state as a key does.
            connect(binding.editor, &QLineEdit::textEdited, this, [this, editor = binding.editor] {
                if (m_model.changing()) {
                    return;
                }
                const QString typed = editor->text();
                if (beginEdit()) {
                    editor->setText(typed);
                } else {
                    showCurrent();
                }
            });
        }
    }
    for (FormComboBox* combo : {ui.DBComboBox1, ui.dbcTone1, ui.dbcTone2}) {
        combo->setMayChange([this] { return beginEdit(); });
    }
    ui.dbrMEDIA->setMayChoose([this] { return beginEdit(); });
    connect(ui.dbrMEDIA, &MediaChoice::left, this, [this] { leftControl(*bindingOf(ui.dbrMEDIA)); });

    m_navigator = ui.DBNavigator1;
    connect(m_navigator, &RecordNavigator::triggered, this,
            [this](RecordNavigator::Action action) { m_guard([&] { triggered(action); }); });
    ui.DBNavigator1->hide();

    ui.DBGrid1->setModel(&m_days);
    connect(ui.DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_following && !m_modelChanging && current.isValid() && current.row() != m_current) {
                    if (!m_guard([&] { moveTo(current.row()); })) {
                        // A row that could not be left stays the selected one, its controls as they are.
                        selectGridRow();
                    }
                }
            });
    const auto navigatorFollows = [this] {
        updateNavigator();
    };
    connect(&m_days, &QAbstractItemModel::modelReset, this, navigatorFollows);
    connect(&m_days, &QAbstractItemModel::layoutChanged, this, navigatorFollows);
    connect(&m_days, &QAbstractItemModel::rowsInserted, this, navigatorFollows);
    connect(&m_days, &QAbstractItemModel::rowsRemoved, this, navigatorFollows);
    connect(&m_days, &QAbstractItemModel::dataChanged, this, [this] { Q_EMIT currentRowChanged(); });
    connect(&m_model, &TimetableModel::stateChanged, this, [this] { updateNavigator(); });
    // Typed codes are taken as typed; completing them from the list would filter by another day.
    ui.cbDay->setCompleter(nullptr);
    connect(ui.cbDay, &QComboBox::editTextChanged, this, [this] { m_guard([this] { filterByDayBox(); }); });
    showCurrent();
}

const EditorPanel::Binding* EditorPanel::bindingOf(const QObject* watched) const {
    for (const Binding& binding : m_bindings) {
        if (binding.control == watched) {
            return &binding;
        }
    }
    return nullptr;
}

int EditorPanel::rowCount() const {
    return m_days.rowCount();
}

int EditorPanel::sourceRow(int row) const {
    return m_days.sourceRow(row);
}

// Gives -1 both for a session the model does not have and for one the filter hides, whose mapped
// index is invalid.
int EditorPanel::rowOfSession(qint64 id) const {
    const int source = m_model.rowOf(id);
    return source < 0 ? -1 : m_days.mapFromSource(m_model.index(source, 0)).row();
}

// The pointer leads into the model and is null without a current row. Keep the id rather than the
// pointer across a load or a post.
const Session* EditorPanel::currentSession() const {
    if (m_current < 0 || m_current >= rowCount()) {
        return nullptr;
    }
    return &m_model.session(sourceRow(m_current));
}

void EditorPanel::showRow(int row) {
    // Out of range rows are brought to the nearest one: of 5 rows, 9 gives 4 and -3 gives 0. An
    // empty list gives -1.
    m_current = rowCount() == 0 ? -1 : std::clamp(row, 0, rowCount() - 1);
    showCurrent();
}

void EditorPanel::showCurrent() {
    // Rows may have gone since m_current was set: row 4 of the 3 that are left becomes row 2, and
    // with no rows left it becomes -1.
    if (m_current >= rowCount()) {
        m_current = rowCount() - 1;
    }
    if (m_current >= 0) {
        // The mapper fills the controls again even when the row is the same, so text not yet
        // handed over is replaced by the model's.
        m_mapper->setCurrentIndex(m_current);
    } else {
        // The mapper ignores a negative row and would leave the last row's text standing, so the
        // controls are emptied here.
        for (const Binding& binding : m_bindings) {
            SessionDelegate::showText(binding.control, QString());
        }
    }
    {
        // While this is set, the grid's report of its new current row does not come back as a call
        // of moveTo.
        const QScopedValueRollback following(m_following, true);
        QItemSelectionModel* selection = ui.DBGrid1->selectionModel();
        if (m_current < 0) {
            selection->clearSelection();
        } else {
            const QModelIndex current = m_days.index(m_current, 0);
            selection->setCurrentIndex(current,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            ui.DBGrid1->scrollTo(current);
        }
    }
    updateNavigator();
    Q_EMIT currentRowChanged();
}

// Unlike showCurrent this leaves the controls alone, so a refused text can still be corrected.
void EditorPanel::selectGridRow() {
    const QScopedValueRollback following(m_following, true);
    QItemSelectionModel* selection = ui.DBGrid1->selectionModel();
    if (m_current < 0) {
        selection->clearSelection();
        return;
    }
    const QModelIndex current = m_days.index(m_current, 0);
    selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui.DBGrid1->scrollTo(current);
}

void EditorPanel::updateNavigator() {
    using Action = RecordNavigator::Action;
    const bool active = m_model.isLoaded();
    const bool editing = active && m_model.changing();
    const int rows = rowCount();
    // A single row that is still being inserted counts as no record: Delete is off, and Cancel is
    // the way to drop it.
    const bool empty =
        !active || rows == 0 || (rows == 1 && m_model.state() == TimetableModel::State::Insert);
    const bool up = active && m_current > 0;
    const bool down = active && m_current >= 0 && m_current < rows - 1;
    m_navigator->enableAction(Action::First, up);
    m_navigator->enableAction(Action::Prior, up);
    m_navigator->enableAction(Action::Next, down);
    m_navigator->enableAction(Action::Last, down);
    m_navigator->enableAction(Action::Insert, active);
    m_navigator->enableAction(Action::Delete, active && !empty);
    m_navigator->enableAction(Action::Edit, active && !editing && !empty);
    m_navigator->enableAction(Action::Post, editing);
    m_navigator->enableAction(Action::Cancel, editing);
    m_navigator->enableAction(Action::Refresh, active);
}

void EditorPanel::triggered(RecordNavigator::Action action) {
    if (!m_model.isLoaded()) {
        return;
    }
    using Action = RecordNavigator::Action;
    switch (action) {
    case Action::First:
        moveFirst();
        break;
    case Action::Prior:
        moveUp();
        break;
    case Action::Next:
        moveDown();
        break;
    case Action::Last:
        moveLast();
        break;
    case Action::Insert:
        insertRow();
        break;
    case Action::Delete:
        if (m_dialogs.confirm(tr("Confirm"), tr("Delete record?"))) {
            deleteRow();
        }
        break;
    case Action::Edit:
        editRow();
        break;
    case Action::Post:
        postRow();
        break;
    case Action::Cancel:
        cancelRow();
        break;
    case Action::Refresh:
        refresh();
        break;
    }
    updateNavigator();
}

void EditorPanel::handOver(const Binding& binding) {
    if (m_current < 0) {
        return;
    }
    const QModelIndex index = m_days.index(m_current, binding.column);
    // Equal text is not written, so an untouched control can neither change the row nor be
    // refused.
    if (SessionDelegate::textOf(binding.control) == index.data(Qt::EditRole).toString()) {
        return;
    }
    m_delegate->setModelData(binding.control, &m_days, index);
    // setModelData returns nothing, so the model keeps its refusal as an exception and it is
    // thrown from here, where callers can stop.
    if (const std::exception_ptr refusal = m_model.lastRefusal()) {
        std::rethrow_exception(refusal);
    }
}

// The first refusal ends the loop: fields before it are already in the model, those after it are
// still only in their controls.
void EditorPanel::handOverAll() {
    for (const Binding& binding : m_bindings) {
        handOver(binding);
    }
}

void EditorPanel::leftControl(const Binding& binding) {
    try {
        handOver(binding);
    } catch (...) {
        // The refusal is held back until the text is selected and the focus has returned, and only
        // then shown through the guard.
        const std::exception_ptr refusal = std::current_exception();
        if (binding.editor) {
            binding.editor->selectAll();
        }
        {
            // Returning to the text box raises FocusIn, which would copy the activity over the
            // refused text if this were not set.
            const QScopedValueRollback refocusing(m_refocusing, true);
            QWidget* keep = binding.control;
            if (binding.control == ui.dbrMEDIA) {
                // The focus goes to a button, not to the group: the chosen one, or the first when
                // nothing is chosen and the index is -1.
                keep = ui.dbrMEDIA->button(std::max(ui.dbrMEDIA->itemIndex(), 0));
            }
            keep->setFocus(Qt::OtherFocusReason);
        }
        m_guard([refusal] { std::rethrow_exception(refusal); });
    }
}

void EditorPanel::completeChange() {
    if (!m_model.changing()) {
        return;
    }
    // The focused control may hold text that no FocusOut has handed over yet. A refusal here
    // throws before the post, and the row stays in edit state.
    handOverAll();
    const int row = m_model.completeChange();
    refilter();
    // The posted row, in its new place, stays current while the filter shows it.
    const int shown = row < 0 ? -1 : rowOfSession(m_model.session(row).id);
    // When no row came back or the filter hides it, the old number is kept and showCurrent limits
    // it to the rows there are.
    m_current = shown >= 0 ? shown : m_current;
    showCurrent();
}

void EditorPanel::completeChangeAtEnd() {
    if (!m_model.changing()) {
        return;
    }
    m_guard([this] { completeChange(); });
    // The refused control's text is lost with the window; what was handed over before is kept.
    try {
        // The model is called directly, without handOverAll, so the refused control cannot stop
        // the post a second time.
        m_model.completeChange();
    } catch (const Error&) {
        // Nothing more can be told while the program ends.
    }
}

void EditorPanel::writePendingChange() {
    if (!m_model.changing()) {
        return;
    }
    try {
        completeChange();
        return;
    } catch (const std::exception&) {
        // The refused control keeps its text; what was handed over before is written below.
    }
    try {
        m_model.completeChange();
    } catch (const std::exception&) {
    }
}

// Returns whether the model is in edit or insert state afterwards, so a caller must not change a
// control on false. Callers that hold new text must set it after this call, because the controls
// are refilled.
bool EditorPanel::beginEdit() {
    if (!m_model.isLoaded()) {
        return false;
    }
    if (m_model.changing()) {
        return true;
    }
    m_guard([this] {
        if (rowCount() == 0) {
            // With no row to edit, typing starts a new one.
            insertRow();
        } else {
            m_model.edit(sourceRow(m_current));
            // The controls show the row afresh: text they held but had not handed over is dropped.
            showCurrent();
        }
    });
    return m_model.changing();
}

void EditorPanel::moveTo(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // The row is found before the pending change is completed, which may move the rows.
    const Session& target = m_model.session(sourceRow(row));
    // The number is copied because completing the change can move the sessions. If posting takes
    // the current row from 2 to 7, a target at 5 ends up at 4, and only its id still finds it.
    const qint64 id = target.id;
    // A row not yet posted has id 0 and cannot be looked up; completeChange already makes it
    // current once it is posted.
    const bool toInserted = id == 0;
    completeChange();
    if (!toInserted) {
        const int found = rowOfSession(id);
        if (found >= 0) {
            m_current = found;
        }
    }
    showCurrent();
}

void EditorPanel::moveFirst() {
    completeChange();
    showRow(0);
}

void EditorPanel::moveUp() {
    completeChange();
    // m_current is read after the post, so the step starts at the row's new place: posted from 1
    // to 6, Up leads to 5.
    if (m_current > 0) {
        showRow(m_current - 1);
    }
}

void EditorPanel::moveDown() {
    completeChange();
    if (m_current + 1 < rowCount()) {
        showRow(m_current + 1);
    }
}

void EditorPanel::moveLast() {
    completeChange();
    // Without rows this passes -1, which showRow takes as no current row.
    showRow(rowCount() - 1);
}

void EditorPanel::insertRow() {
    completeChange();
    const int at = std::max(m_current, 0);
    // The new row takes the current row's place, or the end of the whole timetable when the filter
    // shows nothing.
    const int source = at < rowCount() ? sourceRow(at) : m_model.rowCount();
    m_model.insert(source);
    // The inserted row has no day yet and the filter lets it through, so it has a place among the
    // shown rows.
    m_current = m_days.mapFromSource(m_model.index(m_model.changedRow(), 0)).row();
    showCurrent();
}

void EditorPanel::deleteRow() {
    if (m_model.state() == TimetableModel::State::Insert) {
        cancelRow();
        return;
    }
    if (m_current < 0 || rowCount() == 0) {
        throw DatabaseError(QStringLiteral("tblJADUAL"),
                            tr("Cannot perform this operation on an empty dataset"));
    }
    m_model.remove(sourceRow(m_current));
    showCurrent();
}

void EditorPanel::editRow() {
    beginEdit();
}

void EditorPanel::postRow() {
    if (!m_model.changing()) {
        throw DatabaseError(QStringLiteral("tblJADUAL"), tr("Dataset not in edit or insert mode"));
    }
    handOverAll();
    const int row = m_model.post();
    refilter();
    const int shown = rowOfSession(m_model.session(row).id);
    if (shown >= 0) {
        m_current = shown;
    }
    showCurrent();
}

void EditorPanel::cancelRow() {
    // Nothing is handed over first: text waiting in the controls is dropped when they are filled
    // again.
    m_model.cancel();
    showCurrent();
}

void EditorPanel::refresh() {
    completeChange();
    const Session* current = currentSession();
    // The id is taken before load replaces the sessions that the pointer leads to.
    const qint64 id = current ? current->id : 0;
    m_model.load();
    refilter();
    const int found = rowOfSession(id);
    if (found >= 0) {
        m_current = found;
    }
    showCurrent();
}

void EditorPanel::refilter() {
    // The reset takes the grid's current row away, which must not count as a move. Callers set it
    // again through showCurrent.
    const QScopedValueRollback following(m_following, true);
    m_days.refilter();
}

void EditorPanel::showDay(const QString& code) {
    // The pending row is posted while the old filter still shows it, since a new filter may leave
    // it without a row.
    completeChange();
    const QScopedValueRollback following(m_following, true);
    m_days.setDay(code);
    showRow(0);
}

void EditorPanel::showCodeInDayBox(const QString& code) {
    const QSignalBlocker quiet(ui.cbDay);
    const int listed = ui.cbDay->findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (listed >= 0) {
        ui.cbDay->setCurrentIndex(listed);
    } else {
        ui.cbDay->setEditText(code);
    }
}

void EditorPanel::filterByDayBox() {
    completeChange();
    const QScopedValueRollback following(m_following, true);
    m_days.setDayText(ui.cbDay->currentText());
    showRow(0);
}

void EditorPanel::tryTone(int column) {
    const QString value = m_current >= 0 ? m_model.fieldText(sourceRow(m_current), column) : QString();
    // No test and no message: a name that cannot be played gives the default sound. One that reaches
    // outside the folder is not opened at all, and gives it too.
    const QString extension = QStringLiteral(".wav");
    m_sound.play(value.isEmpty() || isPlainFileName(value, extension) ? m_folders.fileNamed(value + extension)
                                                                      : QString());
}

void EditorPanel::tryOpeningTone() {
    tryTone(TimetableModel::Tone1);
}

void EditorPanel::tryClosingTone() {
    tryTone(TimetableModel::Tone2);
}

void EditorPanel::speakText() {
    const QString text = trimmed(ui.dbeTXT->text());
    if (text.isEmpty()) {
        return;
    }
    std::unique_ptr<Voice> voice = m_speech.createVoice();
    // A trial still speaking is let go from the event loop, never inside its own signal.
    if (m_trialVoice) {
        m_trialVoice.release()->deleteLater();
    }
    m_trialVoice = std::move(voice);
    Voice* trial = m_trialVoice.get();
    const auto over = [this, trial] {
        if (m_trialVoice.get() == trial) {
            m_trialVoice.release()->deleteLater();
        }
    };
    connect(trial, &Voice::spoken, this, over);
    connect(trial, &Voice::failed, this, [this, over](const QString& reason) {
        over();
        // Shown once the voice's signal is over, as any handler's error is.
        QMetaObject::invokeMethod(
            this, [this, reason] { m_guard([&] { throw SpeechError(reason); }); }, Qt::QueuedConnection);
    });
    trial->speak(text);
}

bool EditorPanel::putText(QLineEdit* edit, const QString& text) {
    // Equal text needs no edit state, so merely entering the text box does not start a change.
    if (text == edit->text()) {
        return true;
    }
    if (!beginEdit()) {
        return false;
    }
    edit->setText(text);
    return true;
}

void EditorPanel::prefillText() {
    // With any other medium the text is emptied. With "T" an activity of " Assembly " replaces the
    // text by "Assembly".
    putText(ui.dbeTXT,
            ui.dbrMEDIA->value() == QLatin1String("T") ? trimmed(ui.dbeActivity->text()) : QString());
}

void EditorPanel::pickFile(const QString& preset, const QString& filter, QLineEdit* target,
                           const QString& secondLine) {
    const auto chosen = m_dialogs.openFile(OpenFileRequest{preset, filter, m_folders.data()});
    if (!chosen) {
        return;
    }
    const QString name = QFileInfo(*chosen).fileName();
    if (QFileInfo(m_folders.fileNamed(name)).isFile()) {
        putText(target, name);
    } else {
        m_dialogs.showMessage(m_guard.title(), tr("%1 not found").arg(m_folders.data() + name) +
                                                   QLatin1Char('\r') + secondLine);
        putText(target, QString());
    }
}

void EditorPanel::pickWav() {
    pickFile(QStringLiteral("wav"), tr("WAV files only|*.wav"), ui.dbeWAV,
             tr("WAV file, should be in the same directory with Vesmora.exe"));
}

void EditorPanel::pickMp3() {
    pickFile(QStringLiteral("mp3"), tr("mp3 files only|*.mp3"), ui.dbeMP3,
             tr("MP3 file, should be in the same directory with Vesmora.exe"));
}

void EditorPanel::toggleGrid() {
    ui.pnlBrowse->setEnabled(!ui.pnlBrowse->isEnabled());
}

bool EditorPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* item = qobject_cast<QRadioButton*>(watched);
    const Binding* binding = item ? bindingOf(ui.dbrMEDIA) : bindingOf(watched);
    if (!binding) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape in a field brings back that field's value alone; the row's edit stays.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (binding->editor && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // The Enter key moves the focus on and never reaches the control.
            if (m_focusNext) {
                m_focusNext();
            }
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            if (m_current >= 0) {
                m_delegate->setEditorData(binding->control, m_days.index(m_current, binding->column));
            }
            if (binding->editor) {
                binding->editor->selectAll();
            }
            return true;
        }
        const bool choosesItem = qobject_cast<QComboBox*>(binding->control) &&
                                 (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                  key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown);
        if (binding->editor && !binding->editor->isReadOnly() && (choosesItem || changesText(key)) &&
            !beginEdit()) {
            // The keystroke that asked for a row that cannot be edited is dropped.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (binding->control == ui.dbeTXT && !m_refocusing &&
            withinWindow(static_cast<QFocusEvent*>(event)->reason())) {
            // Entering the text box with "Text" chosen copies the activity, to be spoken as it is.
            m_guard([this] { prefillText(); });
        }
        break;
    case QEvent::FocusOut:
        if (!item && withinWindow(static_cast<QFocusEvent*>(event)->reason())) {
            leftControl(*binding);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
