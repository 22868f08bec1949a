// The announcement of a session that has just begun, and the bell popup that ends it.
#include "uJadual.h"

#include "BellPopup.h"
#include "Dialogs.h"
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
    int next = -1;
    if (m_tblJADUAL.Active()) {
        const int start = m_tblJADUAL.FieldByName(QStringLiteral("SesStart")).Index();
        const int stop = m_tblJADUAL.FieldByName(QStringLiteral("SesStop")).Index();
        const int activity = m_tblJADUAL.FieldByName(QStringLiteral("Activity")).Index();
        const int count = m_tblJADUAL.RecordCount();
        for (int row = 0; row < count; ++row) {
            sessions.append(
                QJsonObject{{QStringLiteral("start"), m_tblJADUAL.DisplayText(row, start)},
                            {QStringLiteral("stop"), m_tblJADUAL.DisplayText(row, stop)},
                            {QStringLiteral("activity"), m_tblJADUAL.DisplayText(row, activity)}});
        }
        // Watching, the cursor is the scheduler's; editing, the form's.
        next = m_timerOn ? m_scheduler.nextIndex() : m_tblJADUAL.Eof() ? count : m_tblJADUAL.RecNo();
    }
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
    const bool hasRow = m_tblJADUAL.Active() && !m_tblJADUAL.IsEmpty();
    popup->handOver(
        ui->edtLastSession->text(), ui->edtLastActivity->text(),
        hasRow ? trimmed(m_tblJADUAL.FieldByName(QStringLiteral("SesStart")).AsString()) : QString(),
        hasRow ? trimmed(m_tblJADUAL.FieldByName(QStringLiteral("Activity")).AsString()) : QString());
    popup->showAndWait();
}
