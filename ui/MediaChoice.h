#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QRadioButton;

// A row of radio buttons for one value: the button whose value equals the shown text is chosen, and
// none when no button's value does. A choice by the user may be refused before it is made.
class MediaChoice : public QGroupBox {
    Q_OBJECT

public:
    explicit MediaChoice(QWidget* parent = nullptr);

    // One button per caption, laid out in that many columns, each standing for the value beside it.
    void setItems(const QStringList& captions, const QStringList& values, int columns);
    // Asked before the user's choice is made; false keeps the buttons as they are.
    void setMayChoose(std::function<bool()> mayChoose) { m_mayChoose = std::move(mayChoose); }

    QRadioButton* button(int index) const;
    // The chosen button, or -1.
    int itemIndex() const;
    // The chosen button's value, or the shown text when none is chosen.
    QString value() const;
    // Chooses the button of that value, or none.
    void showValue(const QString& value);

Q_SIGNALS:
    // The user chose a button.
    void chosen();
    // The focus went from the buttons to another control of the window.
    void left();

private:
    class Item;

    std::function<bool()> m_mayChoose;
    QButtonGroup m_buttons;
    std::vector<Item*> m_items;
    QStringList m_values;
    QString m_shown;
    // The value is being shown, not chosen by the user.
    bool m_showing = false;
};
