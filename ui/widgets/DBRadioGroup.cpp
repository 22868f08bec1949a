/*
 * Ties exclusive radio buttons to the text of one field, each button's id being the index of its
 * stored value. A field change comes through the link to showField() and choose(), which check a
 * button without marking a change. A click goes the other way: the item asks for edit state, the
 * click signal marks the link modified, and value() is written once the focus leaves the group or
 * the link updates the record.
 */
#include "DBRadioGroup.h"

#include "Field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScopedValueRollback>

// A button that asks its group before it may be chosen: choosing one starts edit state.
class DBRadioGroup::Item : public QRadioButton {
public:
    Item(const QString& caption, DBRadioGroup& group) : QRadioButton(caption, &group), m_group(group) {}

protected:
    void nextCheckState() override {
        if (m_group.m_showing || m_group.canModify()) {
            QRadioButton::nextCheckState();
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            m_group.m_link.reset();
            event->accept();
            return;
        }
        QRadioButton::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QRadioButton::focusOutEvent(event);
        if (FieldDataLink::withinWindow(event->reason())) {
            m_group.leaving(QApplication::focusWidget());
        }
    }

private:
    DBRadioGroup& m_group;
};

DBRadioGroup::DBRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_link([this] { showField(); }, [this] { m_link.field()->SetAsString(value()); }) {
    // The click signal comes even when nextCheckState() refused the choice, so the change is
    // marked only in edit or insert state.
    connect(&m_buttons, &QButtonGroup::idClicked, this, [this] {
        if (m_link.editing()) {
            m_link.setModified();
        }
    });
}

void DBRadioGroup::setItems(const QStringList& captions, const QStringList& values, int columns) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 4, 2);
    grid->setSpacing(2);
    for (int i = 0; i < captions.size(); ++i) {
        auto* item = new Item(captions.at(i), *this);
        item->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(i));
        m_buttons.addButton(item, i);
        m_items.push_back(item);
        // Fills row by row: with 3 columns, item 4 lands in row 1, column 1. The column count must
        // not be zero.
        grid->addWidget(item, i / columns, i % columns);
    }
    m_values = values;
    showField();
}

void DBRadioGroup::setDataSource(DataSource* dataSource) {
    m_link.setDataSource(dataSource);
    m_link.reset();
}

void DBRadioGroup::setDataField(const QString& fieldName) {
    m_link.setFieldName(fieldName);
}

QRadioButton* DBRadioGroup::button(int index) const {
    return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index] : nullptr;
}

int DBRadioGroup::itemIndex() const {
    return m_buttons.checkedId();
}

QString DBRadioGroup::value() const {
    const int chosen = itemIndex();
    // With nothing chosen, the fallback makes a write put back the text the field already has.
    return chosen >= 0 && chosen < m_values.size() ? m_values.at(chosen) : m_link.displayText();
}

void DBRadioGroup::showField() {
    // The first equal value wins; a text that is not in the list gives -1, which clears the
    // choice.
    choose(static_cast<int>(m_values.indexOf(m_link.displayText())));
}

void DBRadioGroup::choose(int index) {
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
    m_items[index]->setChecked(true);
}

void DBRadioGroup::leaving(QWidget* next) {
    // Moving between two buttons of the group is not leaving it, so nothing is written yet.
    for (const Item* item : m_items) {
        if (item == next) {
            return;
        }
    }
    m_link.handOver([this] {
        // After a refused write with no button chosen, -1 becomes 0 and the first button takes the
        // focus.
        QRadioButton* keep = button(std::max(itemIndex(), 0));
        if (keep) {
            keep->setFocus(Qt::OtherFocusReason);
        }
    });
}
