#pragma once

#include "HandlerGuard.h"

#include <QDialog>

#include <memory>

namespace Ui {
class HistoryDialog;
}
class Dialogs;
class HistoryModel;
class TimetableStore;

// The history of rings, newest first: every record, or those of the days From..To.
class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    HistoryDialog(const TimetableStore& store, Dialogs& dialogs, QWidget* parent = nullptr);
    ~HistoryDialog() override;

    // Reads the history from the store again; an error of the store is shown.
    void refresh();

private:
    void readHistory();
    void filterChanged();

    std::unique_ptr<Ui::HistoryDialog> m_ui;
    const TimetableStore& m_store;
    HandlerGuard m_guard;
    HistoryModel* m_model = nullptr;
};
