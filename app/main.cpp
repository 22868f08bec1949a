#include "AppSettings.h"
#include "Database.h"
#include "ErrorBox.h"
#include "Errors.h"
#include "QtDialogs.h"
#include "StoreSchema.h"
#include "Table.h"

#include <QApplication>
#include <QDate>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString appDir =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    const QString title = applicationTitle(QCoreApplication::applicationFilePath());
    QApplication::setApplicationName(title);

    const AppSettings settings = AppSettings::load(appDir);
    FormatSettings formats(settings.regionalTime(QLocale::system()));
    QtDialogs dialogs;
    Database dbVesmora(QStringLiteral("dbVesmora"), formats, &dialogs);
    Table tblJADUAL(dbVesmora, QStringLiteral("tblJADUAL"), StoreSchema::kTimetable);
    Table tblSETINGAN(dbVesmora, QStringLiteral("tblSETINGAN"), StoreSchema::kSettings);

    // Until the main window takes over, the program opens the store as its start-up will and reports
    // what fails in the application's error box.
    try {
        dbVesmora.SetDatabaseFileName(appDir + StoreSchema::kFileName);
        dbVesmora.SetPassword(settings.databasePassword);
        dbVesmora.Open();
        tblSETINGAN.Open();
        tblSETINGAN.SetIndexName(QStringLiteral("iKODE"));
        tblSETINGAN.First();
        tblJADUAL.Open();
        tblJADUAL.SetIndexName(QStringLiteral("iWeek"));
        tblJADUAL.First();
        const QString today = StoreSchema::kDayCodes.at(QDate::currentDate().dayOfWeek() % 7);
        tblJADUAL.SetFilter(QStringLiteral("TheDay=\"%1\"").arg(today));
        tblJADUAL.SetFiltered(true);
    } catch (const Error& error) {
        showErrorBox(dialogs, title, error.message());
        return 1;
    }
    return 0;
}
