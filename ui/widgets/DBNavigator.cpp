/*
 * Builds a row of buttons that move through a table and edit it. A click goes to BtnClick, which
 * runs the matching table operation under the guard, and updateButtons then enables the buttons
 * that suit the table's position and state. The buttons, their names and their enabled flags are
 * all indexed by NavigateBtn, so a change in that order must be made in each of them.
 */
#include "DBNavigator.h"

#include "DataSource.h"
#include "HandlerGuard.h"
#include "Table.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

// Listed in the order of NavigateBtn, as the constructor uses one index for the name and the
// button.
const char* const kNames[DBNavigator::kButtonCount] = {"nbFirst",  "nbPrior",  "nbNext", "nbLast",
                                                       "nbInsert", "nbDelete", "nbEdit", "nbPost",
                                                       "nbCancel", "nbRefresh"};

// The tip points left when tipX is less than baseX, otherwise right. triangle(4, 11, 8, 5) has its
// tip at (4, 8) and its base from (11, 3) to (11, 13).
QPolygonF triangle(qreal tipX, qreal baseX, qreal middleY, qreal halfHeight) {
    return QPolygonF(
        {QPointF(tipX, middleY), QPointF(baseX, middleY - halfHeight), QPointF(baseX, middleY + halfHeight)});
}

// The glyph of each button, drawn on a 16-pixel square.
QIcon glyph(DBNavigator::NavigateBtn which) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 128);
    painter.setBrush(ink);
    painter.setPen(Qt::NoPen);
    switch (which) {
    case DBNavigator::nbFirst:
        painter.drawRect(QRectF(3, 3, 2, 10));
        painter.drawPolygon(triangle(6, 12, 8, 5));
        break;
    case DBNavigator::nbPrior:
        painter.drawPolygon(triangle(4, 11, 8, 5));
        break;
    case DBNavigator::nbNext:
        painter.drawPolygon(triangle(12, 5, 8, 5));
        break;
    case DBNavigator::nbLast:
        painter.drawPolygon(triangle(10, 4, 8, 5));
        painter.drawRect(QRectF(11, 3, 2, 10));
        break;
    case DBNavigator::nbInsert:
        painter.drawRect(QRectF(7, 3, 2, 10));
        painter.drawRect(QRectF(3, 7, 10, 2));
        break;
    case DBNavigator::nbDelete:
        painter.drawRect(QRectF(3, 7, 10, 2));
        break;
    case DBNavigator::nbEdit:
        painter.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(13, 11), QPointF(3, 11)}));
        break;
    case DBNavigator::nbPost:
        // The tick is an open line, so it needs a pen, and the brush is taken off; the filled
        // glyphs use the brush alone.
        painter.setPen(QPen(QColor(0, 128, 0), 2.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
        break;
    case DBNavigator::nbCancel:
        painter.setPen(QPen(QColor(192, 0, 0), 2.2));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case DBNavigator::nbRefresh: {
        painter.setPen(QPen(ink, 2));
        painter.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The arc
        // starts at the top and runs 270 degrees round to three o'clock, leaving the upper right
        // quarter open for the arrowhead drawn next.
        painter.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(12, 3), QPointF(8, 5.5)}));
        break;
    }
    }
    return QIcon(picture);
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent), m_link(*this) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        const auto which = static_cast<NavigateBtn>(i);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kNames[i]));
        button->setIcon(glyph(which));
        // A click leaves the focus where it is, so the control being edited gets no focus-out
        // event before the action runs.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        row->addWidget(button);
        m_buttons[i] = button;
    }
    // Goes through the whole of m_buttons, so it must wait until the loop has filled it. With no
    // data source yet, it disables them.
    updateButtons();
}

void DBNavigator::setDataSource(DataSource* dataSource) {
    m_link.setDataSource(dataSource);
    updateButtons();
}

void DBNavigator::BtnClick(NavigateBtn which) {
    DataSource* source = m_link.dataSource();
    // Clicks without an open table do nothing, which also allows the reference below to be taken.
    if (!source || !source->DataSet()->Active()) {
        return;
    }
    Table& table = *source->DataSet();
    auto action = [&] {
        switch (which) {
        case nbFirst:
            table.First();
            break;
        case nbPrior:
            table.Prior();
            break;
        case nbNext:
            table.Next();
            break;
        case nbLast:
            table.Last();
            break;
        case nbInsert:
            table.Insert();
            break;
        case nbDelete:
            // With no confirmation callback set, the row is deleted without asking; with one, only
            // when it returns true.
            if (!m_confirmDelete || m_confirmDelete()) {
                table.Delete();
            }
            break;
        case nbEdit:
            table.Edit();
            break;
        case nbPost:
            table.Post();
            break;
        case nbCancel:
            table.Cancel();
            break;
        case nbRefresh:
            table.Refresh();
            break;
        }
    };
    runGuarded(m_guard, action);
    // Also reached after the guard has dealt with a failed action, so the buttons show the state
    // the table was left in.
    updateButtons();
}

void DBNavigator::updateButtons() {
    const DataSource* source = m_link.dataSource();
    const Table* table = source ? source->DataSet() : nullptr;
    const bool active = table && table->Active();
    const bool editing =
        active && (table->State() == DataSetState::Edit || table->State() == DataSetState::Insert);
    const int rows = active ? table->RecordCount() : 0;
    // Rows count from 0. With three rows, row 0 allows only the downward moves, row 1 both ways
    // and row 2, where 2 < 2 fails, only the upward ones. A single row allows neither.
    const int current = active ? table->RecNo() : -1;
    const bool up = active && current > 0;
    const bool down = active && current >= 0 && current < rows - 1;
    // Insert and refresh need only an open table, delete also a row, and edit a row that is not
    // being edited yet. Post and cancel work only in the Edit and Insert states. Here active is
    // tested before IsEmpty because table may be null.
    const std::array<bool, kButtonCount> enabled = {up,
                                                    up,
                                                    down,
                                                    down,
                                                    active,
                                                    active && !table->IsEmpty(),
                                                    active && !editing && !table->IsEmpty(),
                                                    editing,
                                                    editing,
                                                    active};
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i]->setEnabled(enabled[i]);
    }
}
