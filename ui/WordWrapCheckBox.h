#pragma once

#include <QCheckBox>

// A check box whose caption wraps onto further lines within its width.
class WordWrapCheckBox : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
