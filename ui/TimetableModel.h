#pragma once

#include "Session.h"

#include <QAbstractTableModel>

#include <exception>
#include <vector>

class FormatSettings;
class TimetableStore;

// Every session of the timetable as a table, in the week order, over the store. One row at a time is
// changed: its pending values are shown in its place until it is posted, which writes it to the file
// at once and moves it to its place in the week order, or cancelled.
class TimetableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The columns in the file's order, which is also the grid's.
    enum Column { Day, Start, Stop, Activity, Tone1, Tone2, Media, Text, Wav, Mp3, ColumnCount };
    enum class State { Browse, Edit, Insert };
    // The day a row is filtered by: the stored one, so that a row being changed keeps its place until it
    // is posted; none (an invalid value) for the row being inserted, which is shown whatever the filter.
    static constexpr int FilterDayRole = Qt::UserRole + 1;

    TimetableModel(TimetableStore& store, const FormatSettings& formats, QObject* parent = nullptr);

    static QString columnName(int column);

    // Reads every session from the store; a pending change is dropped. Throws the store's error.
    void load();
    // Empty, as while the store is not open.
    void clear();
    bool isLoaded() const { return m_loaded; }

    // The session of that row, with the pending values for the row being changed.
    const Session& session(int row) const;
    // The row of the stored session with that id, or -1.
    int rowOf(qint64 id) const;
    // The day a row is filtered by (see FilterDayRole); nullptr for the row being inserted.
    const QString* filterDay(int row) const;
    // A field as the form shows it: times in the long time format, empty for none.
    QString fieldText(int row, int column) const;

    State state() const { return m_state; }
    bool changing() const { return m_state != State::Browse; }
    // The row being changed, or -1.
    int changedRow() const { return changing() ? m_changed : -1; }
    bool modified() const { return m_modified; }

    // Edit state for that row, as typing into the form starts it; false when there is nothing to edit.
    bool edit(int row);
    // A new, empty row at that place, after completing a pending change (the caller finds the place once
    // that is done); its row.
    int insert(int row);
    // Writes the row being changed to the file and moves it into the week order; its new row. Throws
    // when the store refuses, with the row still being changed.
    int post();
    // Drops the pending change; an inserted row goes.
    void cancel();
    // Posts a modified change and cancels an unmodified one; the changed row's place afterwards, or -1.
    int completeChange();
    // Deletes the row from the file; a row being inserted is cancelled instead.
    void remove(int row);

    // Puts text into a field of the row being changed. Throws ConvertError for what is not a time of
    // day, DatabaseError for a text too long for its column or a row not being changed.
    void setFieldText(int row, int column, const QString& text);
    // Why the last setData was refused.
    std::exception_ptr lastRefusal() const { return m_refusal; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // Edit state began or ended.
    void stateChanged();

private:
    void checkChanging(int row) const;
    void endChange();
    // Moves the row to its place in the week order among the others; its new row.
    int moveIntoOrder(int row);

    TimetableStore& m_store;
    const FormatSettings& m_formats;
    std::vector<Session> m_sessions;
    bool m_loaded = false;
    State m_state = State::Browse;
    int m_changed = -1;
    Session m_pending;
    bool m_modified = false;
    std::exception_ptr m_refusal;
};
