// The announcement of a session that has just begun, and the bell popup that ends it.
#include "uJadual.h"

#include "Clock.h"
#include "Dialogs.h"
#include "MediaPlayer.h"
#include "SoundPlayer.h"
#include "Speech.h"
#include "Text.h"
#include "uView.h"
#include "ui_uJadual.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kToneExtension = QStringLiteral(".wav");
constexpr int kToneWait = 1000;
constexpr int kFileWait = 5000;

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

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

void TfrmMain::showNotice(const QString& text) {
    m_services.dialogs.showNotice(m_guard.title(), text);
}

template <typename Step> void TfrmMain::reportingSoundErrors(Step&& step) {
    try {
        step();
    } catch (const Error& error) {
        showNotice(error.typeName() + QStringLiteral(" error raised, with message : ") + error.message());
    } catch (const std::exception& error) {
        showNotice(QStringLiteral("Exception error raised, with message : ") +
                   QString::fromLocal8Bit(error.what()));
    }
}

void TfrmMain::PlayAnnouncement(const QString& Tone1, const QString& Media, const QString& WAV,
                                const QString& MP3, const QString& Tone2) {
    // Released once the popup has closed.
    std::unique_ptr<Voice> voice;
    PlayTone(Tone1);
    if (Media == QLatin1String("T")) {
        const QString text = trimmed(ui->edtLastActivity->text());
        if (!text.isEmpty()) {
            try {
                voice = m_services.speech.createVoice();
                voice->Speak(text);
            } catch (...) {
                // Without speech the announcement is silent; the ring goes on.
            }
        }
    } else if (Media == QLatin1String("W")) {
        const QString name = trimmed(WAV);
        if (!name.isEmpty()) {
            const QString path = m_appDir + name;
            if (!fileExists(path)) {
                showNotice(QStringLiteral("file ") + name + QStringLiteral(" not found."));
            } else {
                reportingSoundErrors([&] {
                    m_services.sound.play(path);
                    m_services.clock.sleep(kFileWait);
                });
            }
        }
    } else if (Media == QLatin1String("M")) {
        const QString name = trimmed(MP3);
        if (!name.isEmpty() && fileExists(m_appDir + name)) {
            reportingSoundErrors([&] {
                MediaPlayer& MediaPlayer1 = m_services.media;
                MediaPlayer1.Close();
                MediaPlayer1.SetFileName(m_appDir + name);
                MediaPlayer1.Open();
                MediaPlayer1.Play();
                m_services.clock.sleep(kFileWait);
            });
        }
    }
    PlayTone(Tone2);
    OpenBellPopup();
}

void TfrmMain::PlayTone(const QString& tone) {
    const QString name = trimmed(tone);
    if (name.isEmpty()) {
        return;
    }
    const QString path = m_appDir + name + kToneExtension;
    if (!fileExists(path)) {
        showNotice(QStringLiteral("file ") + name + kToneExtension + QStringLiteral(" not found."));
        return;
    }
    reportingSoundErrors([&] {
        m_services.sound.play(path);
        m_services.clock.sleep(kToneWait);
    });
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
        next = m_tblJADUAL.Eof() ? count : m_tblJADUAL.RecNo();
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
        m_frmBell->Close();
    }
    const auto popup = std::make_unique<TfrmBell>(m_services.clock, m_services.web, bellPages(), m_guard);
    m_frmBell = popup.get();
    connect(popup.get(), &TfrmBell::closed, this, [this] { m_frmBell = nullptr; });
    const bool hasRow = m_tblJADUAL.Active() && !m_tblJADUAL.IsEmpty();
    popup->handOver(
        ui->edtLastSession->text(), ui->edtLastActivity->text(),
        hasRow ? trimmed(m_tblJADUAL.FieldByName(QStringLiteral("SesStart")).AsString()) : QString(),
        hasRow ? trimmed(m_tblJADUAL.FieldByName(QStringLiteral("Activity")).AsString()) : QString());
    popup->ShowModal();
}
