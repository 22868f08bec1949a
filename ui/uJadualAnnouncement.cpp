// The announcement of a session that has just begun, and the bell popup that ends it.
#include "uJadual.h"

#include "BellPopup.h"
#include "Dialogs.h"
#include "EditorPanel.h"
#include "Speech.h"
#include "Text.h"
#include "ui_uJadual.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QUrl TfrmMain::pageUrl(const QString& appDir, const QString& address) {
    if (QDir::isAbsolutePath(address)) {
        return QUrl::fromLocalFile(address);
    }
    const QUrl url(address);
    if (url.scheme().size() > 1) {
        return url;
    }
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(appDir) + address);
}

void TfrmMain::showMessage(const QString& text) {
    m_services.dialogs.showMessage(m_guard.title(), text);
}

void TfrmMain::announce(const Session& session) {
    // Released once the popup has closed.
    const std::unique_ptr<Voice> voice = m_announcer.announce(session);
    OpenBellPopup();
}

void TfrmMain::OpenBellPopup() {
    showBellPopup(true);
}

void TfrmMain::btnViewClick() {
    showBellPopup(false);
}

QString TfrmMain::timetableFragment() const {
    QJsonArray sessions;
    const int count = m_days.rowCount();
    for (int row = 0; row < count; ++row) {
        const int source = m_days.mapToSource(m_days.index(row, 0)).row();
        sessions.append(QJsonObject{
            {QStringLiteral("start"), m_timetable.fieldText(source, TimetableModel::Start)},
            {QStringLiteral("stop"), m_timetable.fieldText(source, TimetableModel::Stop)},
            {QStringLiteral("activity"), m_timetable.fieldText(source, TimetableModel::Activity)}});
    }
    // Watching, the cursor is the scheduler's; editing, the form's.
    const int next = !m_timetable.isLoaded() ? -1
                     : m_timerOn             ? m_scheduler.nextIndex()
                                             : m_editor->currentRow();
    const QJsonObject day{{QStringLiteral("day"), m_todayCode},
                          {QStringLiteral("next"), next},
                          {QStringLiteral("sessions"), sessions}};
    return QString::fromUtf8(QJsonDocument(day).toJson(QJsonDocument::Compact));
}

BellPages TfrmMain::bellPages() const {
    // A page of our own is handed the day's timetable, for the page that shows it.
    const QString fragment = timetableFragment();
    auto page = [&](const QString& address) {
        QUrl url = pageUrl(m_appDir, address);
        if (url.isLocalFile()) {
            // Decoded mode: a "%41" in an activity stays that text, not the escape of "A".
            url.setFragment(fragment, QUrl::DecodedMode);
        }
        return url;
    };
    return BellPages{page(m_settings.productPageAddress), page(m_settings.productMirrorAddress),
                     page(m_settings.secondPageAddress), page(m_settings.shopReferralAddress)};
}

void TfrmMain::showBellPopup(bool replaceOpen) {
    if (replaceOpen && m_frmBell) {
        m_frmBell->closePopup();
    }
    const auto popup = std::make_unique<BellPopup>(m_services.clock, m_services.web, bellPages(), m_guard);
    m_frmBell = popup.get();
    connect(popup.get(), &BellPopup::closed, this, [this] { m_frmBell = nullptr; });
    popup->handOver(ui->edtLastSession->text(), ui->edtLastActivity->text(),
                    trimmed(ui->dbeNextSesStart->text()), trimmed(ui->dbeNextActivity->text()));
    popup->showAndWait();
}
