#pragma once

#include <QLocale>
#include <QStringList>
#include <QTranslator>

// The program's texts and Qt's own in the user's language, for as long as this lives. Where no
// translation matches the language (English, "C"), the designed English shows.
class Translations {
public:
    // The program's translation from the first of folders that has one for locale, and Qt's from its own
    // folder.
    Translations(const QLocale& locale, const QStringList& folders);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Whether the program's own texts are translated.
    bool isTranslated() const { return m_programLoaded; }

    // Whether a translation of the program's own texts is in use, loaded by any Translations alive.
    static bool isProgramTranslated();

    // Where a program in programFolder looks: its own translations/ folder (a portable folder or the build
    // tree), then the installed shared folder.
    static QStringList foldersOf(const QString& programFolder, const QString& sharedFolder);

private:
    QTranslator m_program;
    QTranslator m_qt;
    bool m_programLoaded = false;
    bool m_qtLoaded = false;
};
