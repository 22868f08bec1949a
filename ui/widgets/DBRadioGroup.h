#pragma once

#include "FieldDataLink.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

#include <vector>

class DataSource;
class HandlerGuard;
class QRadioButton;

// A group of radio buttons bound to one field: the button whose stored value equals the field's
// text is chosen, and none when no value does.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit DBRadioGroup(QWidget* parent = nullptr);

    // One button per caption, laid out in that many columns, each storing the value beside it.
    void setItems(const QStringList& captions, const QStringList& values, int columns);
    void setDataSource(DataSource* dataSource);
    void setDataField(const QString& fieldName);
    void setGuard(const HandlerGuard& guard) { m_link.setGuard(&guard); }

    QRadioButton* button(int index) const;
    // The chosen button, or -1.
    int itemIndex() const;
    // The chosen button's stored value, or the field's text when none is chosen.
    QString value() const;
    bool modified() const { return m_link.modified(); }

private:
    class Item;
    friend class Item;

    bool canModify() { return m_link.edit(); }
    void leaving(QWidget* next);
    void showField();
    void choose(int index);

    FieldDataLink m_link;
    QButtonGroup m_buttons;
    std::vector<Item*> m_items;
    QStringList m_values;
    bool m_showing = false; // the field's value is being shown, not chosen by the user
};
