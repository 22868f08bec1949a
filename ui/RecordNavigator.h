#pragma once

#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <array>

class QToolButton;

// The record navigator of the editing form: ten buttons that move through the rows and edit them.
// A click takes no focus, so the control being typed into keeps it and hands its text over first; Tab
// reaches them, and each has a key that works anywhere in the window while the navigator is shown.
class RecordNavigator : public QWidget {
    Q_OBJECT

public:
    enum class Action { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kButtonCount = 10;

    explicit RecordNavigator(QWidget* parent = nullptr);

    // What the button of that action does, as a screen reader says it.
    static QString actionName(Action action);
    // The keys of that action, the first the one its tool tip shows.
    static QList<QKeySequence> actionKeys(Action action);

    QToolButton* button(Action action) const { return m_buttons[static_cast<size_t>(action)]; }
    void enableAction(Action action, bool enabled);

Q_SIGNALS:
    void triggered(RecordNavigator::Action action);

private:
    std::array<QToolButton*, kButtonCount> m_buttons{};
};
