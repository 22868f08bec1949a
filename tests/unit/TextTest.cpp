#include "Text.h"
#include "ErrorBox.h"
#include "FakeDialogs.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(trimmed(QStringLiteral(" \t\r\n MON \x01")), QStringLiteral("MON"));
    EXPECT_EQ(trimmed(QStringLiteral("a b")), QStringLiteral("a b"));
    EXPECT_EQ(trimmed(QStringLiteral("   ")), QString());
}

TEST(Text, EachLineBreakCanBecomeABlank) {
    EXPECT_EQ(withBreaksAsBlanks(QStringLiteral("Period 1\r\nMaths\rand\nScience\u2028now\u2029end")),
              QStringLiteral("Period 1 Maths and Science now end"));
    EXPECT_EQ(withBreaksAsBlanks(QStringLiteral("a\n\nb")), QStringLiteral("a  b"));
}

TEST(ErrorBox, PeriodIsAddedOnlyAfterACharacterThatSortsAfterIt) {
    FakeDialogs dialogs;
    showErrorBox(dialogs, QStringLiteral("Vesmora"), QStringLiteral("dbVesmora: Database open error"));
    showErrorBox(dialogs, QStringLiteral("Vesmora"), QStringLiteral("Done."));
    showErrorBox(dialogs, QStringLiteral("Vesmora"), QStringLiteral("Why?"));
    // The rule compares character codes, not meaning: "?" (63) sorts after "." (46) and yields
    // "Why?.", while ")" (41) sorts before it and gets nothing.
    showErrorBox(dialogs, QStringLiteral("Vesmora"), QStringLiteral("(see above)"));
    EXPECT_EQ(dialogs.records(),
              (QStringList{QStringLiteral("error: Vesmora: dbVesmora: Database open error."),
                           QStringLiteral("error: Vesmora: Done."), QStringLiteral("error: Vesmora: Why?."),
                           QStringLiteral("error: Vesmora: (see above)")}));
}

TEST(ErrorBox, ApplicationTitleComesFromTheProgramFileName) {
    // The title ends at the first dot of the file name; a name in capitals keeps only its first
    // one, and one in lower case stays as it is.
    EXPECT_EQ(applicationTitle(QStringLiteral("/opt/bell/vesmora")), QStringLiteral("vesmora"));
    EXPECT_EQ(applicationTitle(QStringLiteral("C:/Program Files/Bell/VESMORA.EXE")),
              QStringLiteral("Vesmora"));
    EXPECT_EQ(applicationTitle(QStringLiteral("/x/Vesmora.v3.exe")), QStringLiteral("Vesmora"));
}

} // namespace
