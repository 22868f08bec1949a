#include "AppSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace {

struct Entry {
    const char* key;
    QString AppSettings::*member;
};

// The one list of setting names.
constexpr Entry kEntries[] = {
    {"DatabasePassword", &AppSettings::databasePassword},
    {"ProductPageAddress", &AppSettings::productPageAddress},
    {"ProductMirrorAddress", &AppSettings::productMirrorAddress},
    {"SecondPageAddress", &AppSettings::secondPageAddress},
    {"ShopReferralAddress", &AppSettings::shopReferralAddress},
    {"DonationPageAddress", &AppSettings::donationPageAddress},
    {"DonationRecipient", &AppSettings::donationRecipient},
    {"DonationItem", &AppSettings::donationItem},
    {"DownloadPageAddress", &AppSettings::downloadPageAddress},
    {"AutoStartFolder", &AppSettings::autoStartFolder},
    {"LongTimeFormat", &AppSettings::longTimeFormat},
    {"TimeAMString", &AppSettings::timeAMString},
    {"TimePMString", &AppSettings::timePMString},
    {"SharedTimetable", &AppSettings::sharedTimetable},
    {"StationName", &AppSettings::stationName},
};

} // namespace

AppSettings AppSettings::load(const QString& appDir) {
    return load(ProgramFolders::portable(appDir));
}

AppSettings AppSettings::load(const ProgramFolders& folders) {
    AppSettings settings;
    for (const QString& path : folders.settingsFiles()) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        const QSettings file(path, QSettings::IniFormat);
        for (const Entry& entry : kEntries) {
            const QString key = QString::fromLatin1(entry.key);
            if (file.contains(key)) {
                settings.*entry.member = file.value(key).toString();
            }
        }
    }
    return settings;
}

RegionalTime AppSettings::regionalTime(const QLocale& locale) const {
    // Each value falls back on its own: with just LongTimeFormat set, the AM and PM texts still
    // come from the locale.
    const QString pattern =
        longTimeFormat.isEmpty() ? locale.timeFormat(QLocale::LongFormat) : longTimeFormat;
    return RegionalTime::fromPattern(pattern, timeAMString.isEmpty() ? locale.amText() : timeAMString,
                                     timePMString.isEmpty() ? locale.pmText() : timePMString);
}
