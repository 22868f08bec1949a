/*
 * Feeds the reader well-formed and malformed text, then joins it to the writer in a round trip.
 * Line numbers count from 1 and follow the lines of the text, not the records.
 */
#include "CsvReader.h"
#include "CsvWriter.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Csv, ReadsQuotedFieldsAndCountsLines) {
    CsvReader reader;
    ASSERT_TRUE(
        reader.parse(QStringLiteral("\xFEFF"
                                    "a,b\r\n\"x, y\",\"say \"\"hi\"\"\"\n\n\"two\nlines\",\n last,")));
    const auto& records = reader.records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].fields, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(records[1].fields, (QStringList{QStringLiteral("x, y"), QStringLiteral("say \"hi\"")}));
    EXPECT_EQ(records[2].line, 4);
    EXPECT_EQ(records[2].fields, (QStringList{QStringLiteral("two\nlines"), QString()}));
    EXPECT_EQ(records[3].line, 6);
    EXPECT_EQ(records[3].fields, (QStringList{QStringLiteral(" last"), QString()}));
}

TEST(Csv, MalformedTextIsRefusedWithItsLine) {
    // In turn: a quote inside an unquoted field, a quote never closed, and text after a closing
    // quote. The unclosed one is reported where it opens, not where the text ends.
    const std::pair<const char*, int> cases[] = {{"a\nb\"c\n", 2}, {"a\n\"open\n\n", 2}, {"a\n\"x\"y\n", 2}};
    for (const auto& [text, line] : cases) {
        CsvReader reader;
        EXPECT_FALSE(reader.parse(QString::fromUtf8(text))) << text;
        EXPECT_EQ(reader.errorLine(), line) << text;
    }
}

TEST(Csv, WrittenRecordsReadBackTheSame) {
    const QStringList fields{QStringLiteral("plain"), QStringLiteral("a,b"),
                             QStringLiteral("\"q\""), QStringLiteral("line\r\nbreak"),
                             QStringLiteral(" pad "), QString()};
    CsvReader reader;
    ASSERT_TRUE(reader.parse(CsvWriter::record(fields) + CsvWriter::record(fields)));
    ASSERT_EQ(reader.records().size(), 2u);
    EXPECT_EQ(reader.records()[0].fields, fields);
    EXPECT_EQ(reader.records()[1].line, 3);
}

} // namespace
