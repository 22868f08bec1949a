/*
 * Checks how a regional time pattern governs both writing and reading a time of day. The regional
 * values come from a pattern string, from a QLocale, or from an INI file in a temporary directory
 * laid over a locale, and FormatSettings formats and parses with them. The parameterized cases go
 * from time to text and from text back to time, while the last test feeds the parser typed input
 * looser than the formatted output and expects nullopt for what is no time.
 */
#include "FormatSettings.h"
#include "AppSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct RegionalCase {
    const char* pattern;
    const char* am;
    const char* pm;
    QTime time;
    const char* text;
};

class LongTimeTest : public ::testing::TestWithParam<RegionalCase> {};

TEST_P(LongTimeTest, TimeIsShownAndReadBackUnderTheRegionalValues) {
    const RegionalCase& c = GetParam();
    const FormatSettings formats(RegionalTime::fromPattern(QString::fromUtf8(c.pattern),
                                                           QString::fromUtf8(c.am), QString::fromUtf8(c.pm)));
    EXPECT_EQ(formats.longTimeText(c.time), QString::fromUtf8(c.text));
    // The expected text is parsed, not the formatted one, so a fault in one direction does not
    // hide or cause a failure in the other.
    EXPECT_EQ(formats.parseTime(QString::fromUtf8(c.text)), c.time);
}

// Midnight and noon both show hour 12 and differ only in the designator. One "h" leaves the hour
// bare (8:05:09 AM), two pad it (07:30:00 AM), and "AP" at the front puts the designator before
// the time.
INSTANTIATE_TEST_SUITE_P(
    Regions, LongTimeTest,
    ::testing::Values(RegionalCase{"h:mm:ss AP", "AM", "PM", QTime(0, 0, 0), "12:00:00 AM"},
                      RegionalCase{"h:mm:ss AP", "AM", "PM", QTime(8, 5, 9), "8:05:09 AM"},
                      RegionalCase{"h:mm:ss AP", "AM", "PM", QTime(12, 0, 0), "12:00:00 PM"},
                      RegionalCase{"h:mm:ss AP", "AM", "PM", QTime(13, 30, 0), "1:30:00 PM"},
                      RegionalCase{"hh:mm:ss AP", "AM", "PM", QTime(7, 30, 0), "07:30:00 AM"},
                      RegionalCase{"AP h:mm:ss", "AM", "PM", QTime(19, 0, 1), "PM 7:00:01"},
                      RegionalCase{"ap h:mm:ss", "\u4e0a\u5348", "\u4e0b\u5348", QTime(9, 0, 0),
                                   "\u4e0a\u5348 9:00:00"},
                      RegionalCase{"h:mm:ss ap", "a.m.", "p.m.", QTime(23, 59, 59), "11:59:59 p.m."},
                      RegionalCase{"HH:mm:ss", "AM", "PM", QTime(7, 5, 0), "07:05:00"},
                      RegionalCase{"H:mm:ss", "AM", "PM", QTime(17, 5, 0), "17:05:00"},
                      RegionalCase{"H:mm:ss", "AM", "PM", QTime(7, 5, 0), "7:05:00"}));

TEST(RegionalTime, LocaleGivesTheFourValues) {
    const RegionalTime us = RegionalTime::fromLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_FALSE(us.twentyFourHour);
    EXPECT_FALSE(us.leadingZero);
    EXPECT_FALSE(us.designatorBefore);
    EXPECT_EQ(us.amText, QStringLiteral("AM"));
    const RegionalTime de = RegionalTime::fromLocale(QLocale(QStringLiteral("de_DE")));
    EXPECT_TRUE(de.twentyFourHour);
    EXPECT_TRUE(de.leadingZero);
}

TEST(RegionalTime, SettingsOverrideTheLocale) {
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/vesmora.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nLongTimeFormat=\"HH:mm:ss\"\nTimeAMString=vorm.\n");
    // Closing flushes QFile's buffer, so the text is on disk when load() reads it.
    file.close();
    const AppSettings settings = AppSettings::load(dir.path() + QLatin1Char('/'));
    const RegionalTime regional = settings.regionalTime(QLocale(QStringLiteral("en_US")));
    EXPECT_TRUE(regional.twentyFourHour);
    EXPECT_TRUE(regional.leadingZero);
    EXPECT_EQ(regional.amText, QStringLiteral("vorm."));
    // The INI text has no PM entry, so the en_US value stands even though its AM counterpart was
    // replaced.
    EXPECT_EQ(regional.pmText, QStringLiteral("PM"));
    EXPECT_EQ(settings.databasePassword, QStringLiteral("plumx42"));
}

TEST(ParseTime, TypedTimesInTheirUsualForms) {
    const FormatSettings formats(
        RegionalTime::fromPattern(QStringLiteral("h:mm:ss AP"), QStringLiteral("AM"), QStringLiteral("PM")));
    // Seconds may be left out, and the designator may be in lower case, cut to one letter or put
    // first. Without a designator the hour counts to 23 even under this 12-hour pattern, but 13
    // together with PM is refused.
    const std::pair<const char*, std::optional<QTime>> cases[] = {
        {"7:30", QTime(7, 30)},          {"  7:30:15 pm ", QTime(19, 30, 15)},
        {"12:00 AM", QTime(0, 0)},       {"12:00:01 PM", QTime(12, 0, 1)},
        {"23:59:59", QTime(23, 59, 59)}, {"0:00", QTime(0, 0)},
        {"7:30 p", QTime(19, 30)},       {"PM 1:00", QTime(13, 0)},
        {"13:00 PM", std::nullopt},      {"24:00", std::nullopt},
        {"7:60", std::nullopt},          {"7", std::nullopt},
        {"7:30:", std::nullopt},         {"seven", std::nullopt},
        {"7.30", std::nullopt},          {"7:30:00:00", std::nullopt},
        {"123:00", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(formats.parseTime(QString::fromUtf8(text)), expected) << text;
    }
}

} // namespace
