/*
 * Shows one value as a group of radio buttons and reports the user's clicks and the loss of focus.
 * A click passes through Item, which may refuse it before the check mark moves, and then through
 * the button group, which leads to chosen(). Values set by the program go through showValue, which
 * raises m_showing so that they are neither refused nor reported. m_shown keeps the last value
 * shown, even one that no button stands for.
 */
#include "MediaChoice.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QRadioButton>
#include <QScopedValueRollback>

class MediaChoice::Item : public QRadioButton {
public:
    Item(const QString& caption, MediaChoice& group) : QRadioButton(caption, &group), m_group(group) {}

protected:
    void nextCheckState() override {
        // Qt calls this on a click to move the check mark; skipping the base call leaves the
        // buttons unchanged.
        if (m_group.m_showing || !m_group.m_mayChoose || m_group.m_mayChoose()) {
            QRadioButton::nextCheckState();
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        QRadioButton::focusOutEvent(event);
        // Another window or a menu taking the focus leaves no control.
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
            return;
        }
        // Qt has already set the new focus widget here, so moving between two buttons of the group
        // is not reported as leaving it.
        const QWidget* next = QApplication::focusWidget();
        for (const Item* item : m_group.m_items) {
            if (item == next) {
                return;
            }
        }
        Q_EMIT m_group.left();
    }

private:
    MediaChoice& m_group;
};

MediaChoice::MediaChoice(QWidget* parent) : QGroupBox(parent) {
    connect(&m_buttons, &QButtonGroup::idClicked, this, [this] {
        if (!m_showing) {
            Q_EMIT chosen();
        }
    });
}

// Call it once, as a widget takes a single layout, and after the object name is set, because the
// buttons' names are built from it.
void MediaChoice::setItems(const QStringList& captions, const QStringList& values, int columns) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 4, 2);
    grid->setSpacing(2);
    for (int i = 0; i < captions.size(); ++i) {
        auto* item = new Item(captions.at(i), *this);
        item->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(i));
        m_buttons.addButton(item, i);
        m_items.push_back(item);
        // With 3 columns, button 4 lands in row 1, column 1.
        grid->addWidget(item, i / columns, i % columns);
    }
    m_values = values;
    // Applies a value that was shown before the buttons existed.
    showValue(m_shown);
}

QRadioButton* MediaChoice::button(int index) const {
    return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(index)]
                                                                  : nullptr;
}

int MediaChoice::itemIndex() const {
    return m_buttons.checkedId();
}

QString MediaChoice::value() const {
    const int chosenItem = itemIndex();
    return chosenItem >= 0 && chosenItem < m_values.size() ? m_values.at(chosenItem) : m_shown;
}

void MediaChoice::showValue(const QString& value) {
    m_shown = value;
    const int index = static_cast<int>(m_values.indexOf(value));
    // Also covers -1 on both sides: no button fits and none is checked.
    if (index == itemIndex()) {
        return;
    }
    const QScopedValueRollback showing(m_showing, true);
    if (index < 0) {
        // An exclusive group keeps one button checked; it lets go of it only while not exclusive.
        m_buttons.setExclusive(false);
        if (QAbstractButton* checked = m_buttons.checkedButton()) {
            checked->setChecked(false);
        }
        m_buttons.setExclusive(true);
        return;
    }
    // The position in m_values serves as the position in m_items, so there must be no more values
    // than captions.
    m_items[static_cast<size_t>(index)]->setChecked(true);
}
