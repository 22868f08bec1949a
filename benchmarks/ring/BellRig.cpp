#include "BellRig.h"

#include "SqlCipherDatabase.h"
#include "StoreSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <chrono>
#include <cstdio>

namespace {

void logBox(const QString& entry) {
    std::fprintf(stderr, "box: %s\n", entry.toUtf8().constData());
}

} // namespace

void LoggingDialogs::showMessage(const QString& title, const QString& text) {
    m_records << QStringLiteral("message: ") + title + QStringLiteral(": ") + text;
    logBox(m_records.last());
}

void LoggingDialogs::showNotice(const QString& title, const QString& text) {
    m_records << QStringLiteral("notice: ") + title + QStringLiteral(": ") + text;
    logBox(m_records.last());
}

void LoggingDialogs::showError(const QString& title, const QString& text) {
    m_records << QStringLiteral("error: ") + title + QStringLiteral(": ") + text;
    logBox(m_records.last());
}

// Answers no at once, so whatever the program asked about is declined.
bool LoggingDialogs::confirm(const QString& title, const QString& text) {
    m_records << QStringLiteral("confirm: ") + title + QStringLiteral(": ") + text;
    logBox(m_records.last());
    return false;
}

std::optional<QString> LoggingDialogs::openFile(const OpenFileRequest& request) {
    m_records << QStringLiteral("open: ") + request.fileName;
    logBox(m_records.last());
    return std::nullopt;
}

std::optional<QString> LoggingDialogs::askPassword(const QString& title, const QString&) {
    m_records << QStringLiteral("password: ") + title;
    logBox(m_records.last());
    return std::nullopt;
}

ProgramFolder::ProgramFolder() {
    // The temporary folder is made as the member is constructed, before this body runs.
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    m_problem = StoreSchema::createFile(dir() + StoreSchema::kFileName, AppSettings{}.databasePassword);
}

// QFile::copy does not overwrite, so a second copy to the same name fails. The target's parent
// folders are made first, so a name may hold subfolders.
bool ProgramFolder::copyFromBin(const QString& name, const QString& as) {
    const QString from = qEnvironmentVariable("VESMORA_BIN_DIR") + QLatin1Char('/') + name;
    const QString to = dir() + (as.isEmpty() ? name : as);
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (!QFile::copy(from, to)) {
        m_problem = QStringLiteral("cannot copy ") + from + QStringLiteral(" (is VESMORA_BIN_DIR set?)");
        return false;
    }
    return true;
}

bool ProgramFolder::addSession(const QString& day, const QString& start, const QString& activity,
                               const QString& tone1, const QString& media, const QString& tone2,
                               const QString& file) {
    const bool mp3 = media == QLatin1String("M");
    SqlCipherDatabase engine;
    if (engine.open(dir() + StoreSchema::kFileName, AppSettings{}.databasePassword) !=
            SqlCipherDatabase::OpenResult::Opened ||
        !engine.exec(
            QStringLiteral("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Tone2, Media, WAV, "
                           "MP3) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {day, start, activity, tone1, tone2, media, mp3 ? QString() : file, mp3 ? file : QString()})) {
        m_problem = QStringLiteral("cannot add a session: ") + engine.lastError();
        return false;
    }
    return true;
}

bool ProgramFolder::writeIni() {
    QDir().mkpath(dir() + QStringLiteral("xdg-autostart"));
    QFile ini(dir() + AppSettings::fileName());
    if (!ini.open(QIODevice::WriteOnly)) {
        m_problem = QStringLiteral("cannot write ") + ini.fileName();
        return false;
    }
    // dir() ends in a separator, so a folder /tmp/x gives AutoStartFolder=/tmp/x/xdg-autostart.
    ini.write(QStringLiteral("[General]\nAutoStartFolder=%1xdg-autostart\n").arg(dir()).toUtf8());
    return true;
}

RealBell::RealBell(RealServices& real, Clock& clock, const QString& folder)
    : bell(clock, real.sound, real.media, real.speech, ProgramFolders::portable(folder),
           AppSettings{}.databasePassword),
      m_real(real), m_clock(clock), m_folder(folder) {}

void RealBell::openWindow() {
    window = std::make_unique<MainWindow>(bell, m_real.services(m_clock), m_settings,
                                          m_settings.regionalTime(QLocale::system()),
                                          m_folder + QStringLiteral("vesmora"));
}

// Uses the wall clock, since a steady clock could not be compared with a session's time of day.
qint64 realMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The date and time are taken as local time.
qint64 microsecondsAt(const QDate& date, const QTime& time) {
    return QDateTime(date, time).toMSecsSinceEpoch() * 1000;
}
