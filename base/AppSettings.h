#pragma once

#include "FormatSettings.h"
#include "ProgramFolders.h"

#include <QLocale>
#include <QString>

// The program's settings, with their shipped values; a settings file ("vesmora.ini", beside a portable
// program, else the machine's and the user's) may override any of them.
struct AppSettings {
    QString databasePassword = QStringLiteral("plumx42");

    // Pages of the bell popup; a relative address names a file under the program's folder.
    QString productPageAddress = QStringLiteral("pages/about.html");
    QString productMirrorAddress = QStringLiteral("pages/about-mirror.html");
    QString secondPageAddress = QStringLiteral("pages/second.html");
    QString shopReferralAddress = QStringLiteral("pages/today.html");

    // The donation form is the payment service's secure address with the form's path, and the
    // recipient's account and the item in its query.
    QString donationPageAddress = QStringLiteral("https://donate.vesmora.example");
    QString donationRecipient = QStringLiteral("school-bell@vesmora.example");
    QString donationItem = QStringLiteral("Vesmora school bell");
    QString downloadPageAddress = QStringLiteral("pages/download.html");

    // Where "Run at StartUp" registers the program for every user of the machine (Linux desktops).
    QString autoStartFolder = QStringLiteral("/etc/xdg/autostart");

    // A libpq connection string or URI of the server whose timetable and calendar this station shares;
    // empty: the station keeps its own. Its password is never logged or shown.
    QString sharedTimetable;
    // The station's name in the shared history; empty: the host's name.
    QString stationName;

    // Empty: the regional values come from the process locale.
    QString longTimeFormat;
    QString timeAMString;
    QString timePMString;

    // The settings' time values where set, the locale's otherwise.
    RegionalTime regionalTime(const QLocale& locale) const;

    static QString fileName() { return ProgramFolders::settingsFileName(); }
    // Shipped values, overridden by appDir + fileName() when that file exists.
    static AppSettings load(const QString& appDir);
    // Shipped values, overridden by each settings file of those folders that exists, the later over the
    // earlier.
    static AppSettings load(const ProgramFolders& folders);
};
