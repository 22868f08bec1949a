#include "TextFit.h"

#include "Translations.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <functional>

namespace {

// The least room a control's spacing to the one before it keeps, and the most a grown row keeps of
// the design's wider spacing.
constexpr int kLeastSpacing = 2;
constexpr int kMostSpacing = 6;
// A control whose right edge lies this close to its panel's edge stands anchored to it.
constexpr int kAnchoredReach = 8;
// A box that gives up width keeps at least this share of it.
constexpr double kLeastShareKept = 0.5;

// The pixels a label's text takes from the left and the right edge of the label, as its alignment
// places the text.
std::pair<int, int> textExtent(const QLabel& label) {
    const int width = label.sizeHint().width();
    const QRect box = label.geometry();
    if (width >= box.width()) {
        return {box.left(), box.right()};
    }
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    if (align & Qt::AlignRight) {
        return {box.right() + 1 - width, box.right()};
    }
    if (align & Qt::AlignHCenter) {
        const int left = box.left() + (box.width() - width) / 2;
        return {left, left + width - 1};
    }
    return {box.left(), box.left() + width - 1};
}

// Where a control's visible part begins and ends: a label's text, or the whole control.
std::pair<int, int> occupied(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control); label && !label->wordWrap()) {
        return textExtent(*label);
    }
    return {control.x(), control.geometry().right()};
}

bool growsToTheLeft(const QWidget& control) {
    const auto* label = qobject_cast<const QLabel*>(&control);
    return label && (QStyle::visualAlignment(label->layoutDirection(), label->alignment()) & Qt::AlignRight);
}

void setWidth(QWidget& control, int left, int width) {
    if (control.minimumWidth() == control.maximumWidth()) {
        control.setFixedWidth(width);
    }
    control.setGeometry(left, control.y(), width, control.height());
}

// The least width at which a text that wraps within the control's width fits its height.
int widthForLines(const QWidget& control, const std::function<int(int)>& heightAt) {
    int width = control.width();
    const int most = 4 * std::max(width, 1);
    while (heightAt(width) > control.height() && width < most) {
        ++width;
    }
    return width;
}

} // namespace

namespace textfit {

bool isTranslated() {
    return Translations::isProgramTranslated();
}

int neededWidth(const QPushButton& button, const QString& caption) {
    if (caption.isEmpty()) {
        // A picture stacked with its caption inside the button.
        return button.layout() ? std::max(button.width(), button.layout()->minimumSize().width())
                               : button.width();
    }
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = caption;
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    int text = button.fontMetrics().size(Qt::TextShowMnemonic, caption).width();
    if (!button.icon().isNull()) {
        // The style draws the picture left of the caption, four pixels apart.
        text += button.iconSize().width() + 4;
    }
    return text + button.width() - contents.width();
}

int neededWidth(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->wordWrap()
                   ? widthForLines(control, [label](int width) { return label->heightForWidth(width); })
                   : label->sizeHint().width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return neededWidth(*button, button->text());
    }
    if (qobject_cast<const QCheckBox*>(&control) || qobject_cast<const QRadioButton*>(&control)) {
        if (!control.inherits("WordWrapCheckBox")) {
            return control.sizeHint().width();
        }
        // The caption wraps right of the box, as the check box draws it.
        QStyleOptionButton option;
        option.initFrom(&control);
        const int beside =
            control.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &control).right() + 1 +
            control.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, &control);
        const QString text = static_cast<const QCheckBox&>(control).text();
        return widthForLines(control, [&control, beside, text](int width) {
            return control.fontMetrics()
                .boundingRect(QRect(0, 0, width - beside, 1 << 20), Qt::TextWordWrap, text)
                .height();
        });
    }
    if (control.layout() && !qobject_cast<const QLineEdit*>(&control)) {
        return std::max(control.width(), control.layout()->minimumSize().width());
    }
    return control.width();
}

void fitRow(const QList<QWidget*>& row, QWidget* giving) {
    const int rowEnd = row.back()->geometry().right();
    int before = -1; // where the visible part of the control before ends
    int designedBefore = -1;
    for (QWidget* control : row) {
        const int designedLeft = control->x();
        const int spacing =
            before < 0 ? 0 : std::clamp(designedLeft - designedBefore - 1, kLeastSpacing, kMostSpacing);
        const int least = before < 0 ? 0 : before + 1 + spacing;
        designedBefore = control->geometry().right();
        const int width = std::max(control->width(), neededWidth(*control));
        int left = control->x();
        if (width > control->width() && growsToTheLeft(*control)) {
            left = std::max(least, control->geometry().right() + 1 - width);
        }
        setWidth(*control, left, width);
        const int startsAt = occupied(*control).first;
        if (startsAt < least) {
            const int by = least - startsAt;
            if (control == giving && control->width() - by >= control->width() * kLeastShareKept) {
                setWidth(*control, control->x() + by, control->width() - by);
            } else {
                control->move(control->x() + by, control->y());
            }
        }
        before = occupied(*control).second;
    }
    if (giving) {
        const int over = row.back()->geometry().right() - rowEnd;
        if (over > 0) {
            // The controls after the giving one move back by what it gives up from its right.
            const qsizetype at = row.indexOf(giving);
            const int by = std::min<int>(over, giving->width() - giving->width() * kLeastShareKept);
            giving->resize(giving->width() - by, giving->height());
            for (qsizetype i = at + 1; i < row.size(); ++i) {
                row[i]->move(row[i]->x() - by, row[i]->y());
            }
        }
    }
}

void holdControls(QWidget& panel, int designedMargin) {
    int reach = 0;
    for (const QWidget* child : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            reach = std::max(reach, child->geometry().right() + 1);
        }
    }
    const int width = reach + designedMargin;
    if (width > panel.width()) {
        setWidth(panel, panel.x(), width);
    }
}

void widen(QWidget& panel, int by) {
    if (by <= 0) {
        return;
    }
    const int edge = panel.width();
    if (!panel.layout()) {
        for (QWidget* child : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child->geometry().right() + 1 >= edge - kAnchoredReach) {
                widen(*child, by);
            }
        }
    }
    setWidth(panel, panel.x(), edge + by);
}

int shortfall(const QList<QWidget*>& controls) {
    int most = 0;
    for (const QWidget* control : controls) {
        most = std::max(most, neededWidth(*control) - control->width());
    }
    return most;
}

} // namespace textfit
