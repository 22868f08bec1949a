#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <atomic>

namespace {

std::atomic<int> programTranslations{0};

} // namespace

Translations::Translations(const QLocale& locale, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (m_program.load(locale, QStringLiteral("vesmora"), QStringLiteral("_"), folder)) {
            m_programLoaded = QCoreApplication::installTranslator(&m_program);
            programTranslations += m_programLoaded ? 1 : 0;
            break;
        }
    }
    m_qtLoaded = m_qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                 QCoreApplication::installTranslator(&m_qt);
}

Translations::~Translations() {
    if (m_qtLoaded) {
        QCoreApplication::removeTranslator(&m_qt);
    }
    if (m_programLoaded) {
        QCoreApplication::removeTranslator(&m_program);
        --programTranslations;
    }
}

QStringList Translations::foldersOf(const QString& programFolder, const QString& sharedFolder) {
    QStringList folders{programFolder + QStringLiteral("translations/")};
    const QString shared = sharedFolder + QStringLiteral("translations/");
    if (shared != folders.first()) {
        folders << shared;
    }
    return folders;
}

bool Translations::isProgramTranslated() {
    return programTranslations > 0;
}
