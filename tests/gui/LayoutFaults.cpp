#include "LayoutFaults.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>

#include <optional>

namespace {

QString nameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QStringLiteral("%1 in %2")
                                                .arg(QString::fromLatin1(widget->metaObject()->className()),
                                                     widget->parentWidget()->objectName())
                                          : widget->objectName();
}

bool shown(const QWidget* widget, const QWidget& window) {
    return widget->isVisibleTo(&window) && widget->width() > 0 && widget->height() > 0;
}

QString plainCaption(const QString& text) {
    QString plain = text;
    return plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

QString fault(const QWidget* widget, const QString& text, QSize needed, QSize has) {
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(nameOf(widget), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(has.width())
        .arg(has.height());
}

// The size a label's text takes as the label draws it, and the room the label gives it.
std::optional<QString> cutLabel(const QLabel* label) {
    if (label->text().isEmpty()) {
        return std::nullopt;
    }
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    QSize needed;
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap()) {
            document.setTextWidth(room.width());
        }
        needed = QSize(qCeil(label->wordWrap() ? document.idealWidth() : document.size().width()),
                       qCeil(document.size().height()));
    } else {
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        needed = label->fontMetrics()
                     .boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000),
                                   flags | Qt::TextShowMnemonic, label->text())
                     .size();
    }
    if (needed.width() > room.width() || needed.height() > room.height()) {
        return fault(label, label->text(), needed, room.size());
    }
    return std::nullopt;
}

QStyleOptionButton buttonOption(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

std::optional<QString> cutButton(const QAbstractButton* button) {
    if (button->text().isEmpty()) {
        return std::nullopt;
    }
    const QStyleOptionButton option = buttonOption(button);
    const bool push = qobject_cast<const QPushButton*>(button) != nullptr;
    QRect room;
    QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    if (push) {
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull()) {
            // The picture stands left of the caption, four pixels apart, as the style draws them.
            needed.rwidth() += button->iconSize().width() + 4;
        }
    } else {
        const bool box = qobject_cast<const QCheckBox*>(button) != nullptr;
        room = button->style()->subElementRect(
            box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        if (button->inherits("WordWrapCheckBox")) {
            needed = button->fontMetrics()
                         .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, button->text())
                         .size();
        }
    }
    if (needed.width() > room.width() || needed.height() > room.height()) {
        return fault(button, plainCaption(button->text()), needed, room.size());
    }
    return std::nullopt;
}

std::optional<QString> cutGroupTitle(const QGroupBox* group) {
    const int needed = group->fontMetrics().horizontalAdvance(group->title()) + 8;
    if (!group->title().isEmpty() && needed > group->width()) {
        return fault(group, group->title(), QSize(needed, 0), group->size());
    }
    return std::nullopt;
}

std::optional<QString> cutHeader(const QHeaderView* header) {
    const QAbstractItemModel* model = header->model();
    if (!model || !header->isVisible()) {
        return std::nullopt;
    }
    QStringList cut;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0) {
            continue;
        }
        const QString text = model->headerData(section, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().horizontalAdvance(text) +
                           2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        if (header->orientation() == Qt::Horizontal && needed > header->sectionSize(section) &&
            section != header->count() - 1) {
            cut << QStringLiteral("%1 column %2 \"%3\": needs %4, has %5")
                       .arg(nameOf(header->parentWidget()))
                       .arg(section)
                       .arg(text)
                       .arg(needed)
                       .arg(header->sectionSize(section));
        }
    }
    return cut.isEmpty() ? std::nullopt : std::optional<QString>(cut.join(QStringLiteral("; ")));
}

} // namespace

bool isCaption(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && label->buddy() != nullptr;
}

bool isPartOfAControl(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
            qobject_cast<const QAbstractButton*>(up)) {
            return true;
        }
    }
    return qobject_cast<const QHeaderView*>(widget) != nullptr;
}

bool takesInputOrShowsInformation(const QWidget* widget) {
    if (qobject_cast<const QLabel*>(widget)) {
        return !isCaption(widget);
    }
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QProgressBar*>(widget) ||
           qobject_cast<const QCalendarWidget*>(widget);
}

// Captions are measured too: two labels side by side may not run into each other either.
QStringList overlappingControls(QWidget& window, bool withLabels) {
    QStringList overlaps;
    QList<QWidget*> parents = window.findChildren<QWidget*>();
    parents << &window;
    for (QWidget* parent : parents) {
        QList<QWidget*> controls;
        for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (shown(child, window) && !child->isWindow() && !isPartOfAControl(child) &&
                (takesInputOrShowsInformation(child) || (withLabels && qobject_cast<QLabel*>(child)))) {
                controls << child;
            }
        }
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                if (controls[i]->geometry().intersects(controls[j]->geometry())) {
                    overlaps << nameOf(controls[i]) + QStringLiteral(" / ") + nameOf(controls[j]);
                }
            }
        }
    }
    return overlaps;
}

QStringList cutTexts(QWidget& window) {
    QStringList cut;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!shown(widget, window)) {
            continue;
        }
        std::optional<QString> found;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            found = cutLabel(label);
        } else if (const auto* tool = qobject_cast<const QToolButton*>(widget)) {
            if (!tool->text().isEmpty() && (tool->sizeHint().width() > tool->width())) {
                found = fault(tool, tool->text(), tool->sizeHint(), tool->size());
            }
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            found = cutButton(button);
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            found = cutGroupTitle(group);
        } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            found = cutHeader(header);
        }
        if (found) {
            cut << *found;
        }
    }
    return cut;
}

QStringList cutBoxes(QWidget& window, const QStringList& names) {
    QStringList cut;
    for (const QString& name : names) {
        const auto* box = window.findChild<QLineEdit*>(name);
        if (!box || box->text().isEmpty() || !box->isVisibleTo(&window)) {
            continue;
        }
        // The box's frame, the two pixels it keeps each side of its text and the text margins.
        const int frame =
            box->hasFrame() ? 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
        const QMargins margins = box->textMargins();
        const int needed =
            box->fontMetrics().horizontalAdvance(box->text()) + 4 + frame + margins.left() + margins.right();
        if (!shown(box, window) || needed > box->width()) {
            cut << fault(box, box->text(), QSize(needed, 0), box->size());
        }
    }
    return cut;
}

namespace {

bool showsText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return !label->text().isEmpty();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && !button->text().isEmpty();
}

} // namespace

// Clipped by each control holding it up to the window; a scrolled panel's controls are not, as they scroll
// into view.
QStringList controlsOutsideTheirParent(QWidget& window) {
    QStringList outside;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!shown(widget, window) || widget->isWindow() || !showsText(widget)) {
            continue;
        }
        const QRect whole(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        QRect seen = whole;
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea*>(up->parentWidget())) {
                break;
            }
            seen &= QRect(up == &window ? QPoint(0, 0) : up->mapTo(&window, QPoint(0, 0)), up->size());
            if (up == &window) {
                break;
            }
        }
        if (seen != whole) {
            outside << QStringLiteral("%1 (%2,%3 %4x%5) seen only at (%6,%7 %8x%9)")
                           .arg(nameOf(widget))
                           .arg(whole.x())
                           .arg(whole.y())
                           .arg(whole.width())
                           .arg(whole.height())
                           .arg(seen.x())
                           .arg(seen.y())
                           .arg(seen.width())
                           .arg(seen.height());
        }
    }
    return outside;
}
