#include "RecordNavigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QToolButton>

namespace {

// The buttons' object names, which the controls have always had.
const char* const kNames[RecordNavigator::kButtonCount] = {"nbFirst",  "nbPrior",  "nbNext", "nbLast",
                                                           "nbInsert", "nbDelete", "nbEdit", "nbPost",
                                                           "nbCancel", "nbRefresh"};

// The base is vertical at baseX, so the arrow points left when tipX is smaller than baseX and
// right when it is larger.
QPolygonF triangle(qreal tipX, qreal baseX, qreal middleY, qreal halfHeight) {
    return QPolygonF(
        {QPointF(tipX, middleY), QPointF(baseX, middleY - halfHeight), QPointF(baseX, middleY + halfHeight)});
}

// The glyph of each button, drawn on a 16-pixel square.
QIcon glyph(RecordNavigator::Action which) {
    QPixmap picture(16, 16);
    // A new pixmap has undefined contents, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 128);
    painter.setBrush(ink);
    painter.setPen(Qt::NoPen);
    switch (which) {
    case RecordNavigator::Action::First:
        // The bar spans x 3 to 5 and y 3 to 13; the arrow's tip at 6 leaves a one-pixel gap, and
        // its half height of 5 around y 8 matches the bar.
        painter.drawRect(QRectF(3, 3, 2, 10));
        painter.drawPolygon(triangle(6, 12, 8, 5));
        break;
    case RecordNavigator::Action::Prior:
        painter.drawPolygon(triangle(4, 11, 8, 5));
        break;
    case RecordNavigator::Action::Next:
        painter.drawPolygon(triangle(12, 5, 8, 5));
        break;
    case RecordNavigator::Action::Last:
        painter.drawPolygon(triangle(10, 4, 8, 5));
        painter.drawRect(QRectF(11, 3, 2, 10));
        break;
    case RecordNavigator::Action::Insert:
        painter.drawRect(QRectF(7, 3, 2, 10));
        painter.drawRect(QRectF(3, 7, 10, 2));
        break;
    case RecordNavigator::Action::Delete:
        painter.drawRect(QRectF(3, 7, 10, 2));
        break;
    case RecordNavigator::Action::Edit:
        painter.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(13, 11), QPointF(3, 11)}));
        break;
    case RecordNavigator::Action::Post:
        // The tick is stroked, so it needs a pen in place of the filled shapes' brush.
        painter.setPen(QPen(QColor(0, 128, 0), 2.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
        break;
    case RecordNavigator::Action::Cancel:
        painter.setPen(QPen(QColor(192, 0, 0), 2.2));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case RecordNavigator::Action::Refresh: {
        painter.setPen(QPen(ink, 2));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock:
        // this one starts at the top and runs 270 degrees, leaving the upper right quarter open.
        painter.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // The arrowhead sits on the arc's top end at (8, 3) and points right into the open
        // quarter.
        painter.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(12, 3), QPointF(8, 5.5)}));
        break;
    }
    }
    return QIcon(picture);
}

} // namespace

QList<QKeySequence> RecordNavigator::actionKeys(Action action) {
    switch (action) {
    case Action::First:
        return {QKeySequence(Qt::CTRL | Qt::Key_Home)};
    case Action::Prior:
        return {QKeySequence(Qt::CTRL | Qt::Key_PageUp)};
    case Action::Next:
        return {QKeySequence(Qt::CTRL | Qt::Key_PageDown)};
    case Action::Last:
        return {QKeySequence(Qt::CTRL | Qt::Key_End)};
    case Action::Insert:
        return {QKeySequence(Qt::Key_Insert)};
    case Action::Delete:
        return {QKeySequence(Qt::CTRL | Qt::Key_Delete)};
    case Action::Edit:
        return {QKeySequence(Qt::Key_F2)};
    case Action::Post:
        return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
    case Action::Cancel:
        return {QKeySequence(Qt::Key_Escape)};
    case Action::Refresh:
        return {QKeySequence(Qt::Key_F5)};
    }
    return {};
}

QString RecordNavigator::actionName(Action action) {
    switch (action) {
    case Action::First:
        return tr("First record");
    case Action::Prior:
        return tr("Prior record");
    case Action::Next:
        return tr("Next record");
    case Action::Last:
        return tr("Last record");
    case Action::Insert:
        return tr("Insert record");
    case Action::Delete:
        return tr("Delete record");
    case Action::Edit:
        return tr("Edit record");
    case Action::Post:
        return tr("Post edit");
    case Action::Cancel:
        return tr("Cancel edit");
    case Action::Refresh:
        return tr("Refresh data");
    }
    return QString();
}

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        const auto action = static_cast<Action>(i);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kNames[i]));
        button->setIcon(glyph(action));
        button->setAccessibleName(actionName(action));
        const QList<QKeySequence> keys = actionKeys(action);
        button->setToolTip(QStringLiteral("%1 (%2)").arg(actionName(action),
                                                         keys.front().toString(QKeySequence::NativeText)));
        // Reached by Tab, never by a click: a click leaves the focus in the control being typed into.
        button->setFocusPolicy(Qt::TabFocus);
        // Heard only while the navigator is shown; a disabled button's click does nothing.
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, action] { Q_EMIT triggered(action); });
        row->addWidget(button);
        m_buttons[static_cast<size_t>(i)] = button;
    }
}

// A disabled button emits no click, so its action is not triggered by the user either.
void RecordNavigator::enableAction(Action action, bool enabled) {
    button(action)->setEnabled(enabled);
}
