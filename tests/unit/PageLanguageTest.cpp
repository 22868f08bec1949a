// The popup's own pages in the user's language: the translated page beside the English one where the
// folder has it, the English one otherwise; and every shipped page has both translations.
#include "PageAddress.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

TEST(PageLanguage, TheLocalesPageWhereThereIsOneElseTheEnglish) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(str("pages")));
    for (const char* name : {"about.html", "about.ms.html", "second.html"}) {
        QFile file(dir.filePath(str("pages/") + str(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.path() + str("/");
    struct Case {
        const char* locale;
        const char* address;
        const char* shown;
    };
    const Case cases[] = {
        {"ms_MY", "pages/about.html", "pages/about.ms.html"},
        {"ms", "pages/about.html", "pages/about.ms.html"},
        {"id_ID", "pages/about.html", "pages/about.html"},
        {"en_US", "pages/about.html", "pages/about.html"},
        {"C", "pages/about.html", "pages/about.html"},
        {"ms_MY", "pages/second.html", "pages/second.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.address);
        EXPECT_EQ(pageUrl(folder, str(c.address), QLocale(str(c.locale))),
                  QUrl::fromLocalFile(folder + str(c.shown)));
    }
    // An address of the web is never turned into a file's.
    EXPECT_EQ(pageUrl(folder, str("https://school.example/about.html"), QLocale(str("ms_MY"))),
              QUrl(str("https://school.example/about.html")));
}

TEST(PageLanguage, EveryShippedPageIsThereInMalayAndIndonesian) {
    const QDir pages(qEnvironmentVariable("VESMORA_BIN_DIR") + str("/pages"));
    const QStringList english =
        pages.entryList({str("*.html")}).filter(QRegularExpression(str("^[^.]+\\.html$")));
    ASSERT_GE(english.size(), 5) << pages.path().toStdString();
    for (const QString& page : english) {
        for (const char* language : {"ms", "id"}) {
            const QString translated = page.chopped(5) + str(".") + str(language) + str(".html");
            QFile file(pages.filePath(translated));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << translated.toStdString();
            EXPECT_TRUE(file.readAll().contains(QByteArray(QByteArray("<html lang=\"") + language + "\">")))
                << translated.toStdString();
        }
    }
}

// A translated page names the windows' buttons as the translated windows call them.
TEST(PageLanguage, TranslatedPagesNameTheButtonsByTheirTranslatedCaptions) {
    const QDir pages(qEnvironmentVariable("VESMORA_BIN_DIR") + str("/pages"));
    for (const char* language : {"ms", "id"}) {
        QFile ts(qEnvironmentVariable("VESMORA_SOURCE_DIR") + str("/translations/vesmora_") + str(language) +
                 str(".ts"));
        ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
        QSet<QString> captions;
        QXmlStreamReader xml(&ts);
        while (xml.readNextStartElement() || !xml.atEnd()) {
            if (xml.isStartElement() && xml.name() == QLatin1String("translation")) {
                captions << xml.readElementText().remove(QLatin1Char('&'));
            }
        }
        int named = 0;
        for (const QString& page : pages.entryList({str("*.") + str(language) + str(".html")})) {
            QFile file(pages.filePath(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // A quoted word of more than one letter is a caption; "T", "W" and "M" are the media's codes.
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& quoted :
                 QRegularExpression(str("\"([^\"<>]*)\"")).globalMatch(text)) {
                if (quoted.capturedLength(1) < 2 ||
                    (quoted.capturedStart() > 0 && text.at(quoted.capturedStart() - 1) == QLatin1Char('='))) {
                    continue; // a media code, or an attribute's value
                }
                EXPECT_TRUE(captions.contains(quoted.captured(1)))
                    << page.toStdString() << ": " << quoted.captured(1).toStdString();
                ++named;
            }
        }
        EXPECT_GT(named, 0) << language;
    }
}

} // namespace
