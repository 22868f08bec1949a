#pragma once

#include <QLabel>

// A picture that reports a click on it.
class ClickableImage : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
