#include "HistoryDialog.h"

#include "HistoryModel.h"
#include "RecordList.h"
#include "TimetableStore.h"
#include "ui_HistoryDialog.h"

#include <QCoreApplication>
#include <QSignalBlocker>

HistoryDialog::HistoryDialog(const TimetableStore& store, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::HistoryDialog>()), m_store(store),
      m_guard(dialogs, QCoreApplication::applicationName()) {
    m_ui->setupUi(this);
    m_model = new HistoryModel(this);
    m_ui->grdHistory->setModel(m_model);
    setUpRecordList(*m_ui->grdHistory);

    connect(m_ui->chkAllDates, &QCheckBox::toggled, this, &HistoryDialog::filterChanged);
    connect(m_ui->dtHistoryFrom, &QDateEdit::dateChanged, this, &HistoryDialog::filterChanged);
    connect(m_ui->dtHistoryTo, &QDateEdit::dateChanged, this, &HistoryDialog::filterChanged);
    connect(m_ui->btnRefresh, &QPushButton::clicked, this, &HistoryDialog::refresh);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // No signal has fired yet, so the first fill and the date boxes' enabled state come from this
    // call.
    filterChanged();
}

HistoryDialog::~HistoryDialog() = default;

void HistoryDialog::refresh() {
    if (!m_guard([this] { readHistory(); })) {
        // After a failed read the old rows would no longer match the chosen dates, so rows and
        // count go.
        m_model->setRecords({});
        m_ui->lblCount->clear();
    }
}

void HistoryDialog::filterChanged() {
    const bool allDates = m_ui->chkAllDates->isChecked();
    m_ui->dtHistoryFrom->setEnabled(!allDates);
    m_ui->dtHistoryTo->setEnabled(!allDates);
    {
        // The range cannot end before it begins: To moves along with a later From, read once below.
        const QSignalBlocker toBlocker(m_ui->dtHistoryTo);
        m_ui->dtHistoryTo->setMinimumDate(m_ui->dtHistoryFrom->date());
    }
    refresh();
}

void HistoryDialog::readHistory() {
    const bool allDates = m_ui->chkAllDates->isChecked();
    std::vector<RingRecord> records =
        allDates ? m_store.history()
                 : m_store.history(m_ui->dtHistoryFrom->date(), m_ui->dtHistoryTo->date());
    if (allDates && !records.empty()) {
        // The range shown while every date is: the days the history spans, to be narrowed from.
        const QSignalBlocker fromBlocker(m_ui->dtHistoryFrom);
        const QSignalBlocker toBlocker(m_ui->dtHistoryTo);
        m_ui->dtHistoryTo->setMinimumDate(records.back().at.date());
        m_ui->dtHistoryFrom->setDate(records.back().at.date());
        m_ui->dtHistoryTo->setDate(records.front().at.date());
    }
    m_ui->lblCount->setText(records.size() == 1 ? tr("1 record") : tr("%1 records").arg(records.size()));
    m_model->setRecords(std::move(records));
}
