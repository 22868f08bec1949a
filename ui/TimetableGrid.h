#pragma once

#include <QTableView>

// The grid of the timetable's rows: whole rows are chosen, one at a time, and nothing is edited in it.
// Its current row stays highlighted while another control has the focus, and disabled it reads as
// well as enabled.
class TimetableGrid : public QTableView {
    Q_OBJECT

public:
    explicit TimetableGrid(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};
