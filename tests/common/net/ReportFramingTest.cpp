/*
 * Checks the framing of reports at the level of text and bytes, without a connection. It covers
 * splitting at a separator, formatting the MAC text and the time, parsing requests and decoding
 * replies. Valid requests come from BuildRequest and must parse back to the same type and fields.
 * Broken ones mostly come from StartupRequest, whose length and ending can be falsified, and must
 * be refused with a fitting reason.
 */
#include "common/net/ReportFraming.h"
#include "common/net/ReportIdentity.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Dc1(const QString& strText) {
    return QString(strText).replace(u'|', DC1);
}

// There is always one field more than there are separators, so empty text gives one empty field
// and || gives three.
TEST(SplitFieldsTest, CutsAtEverySeparatorAndKeepsEmptyFields) {
    const struct {
        QString strText;
        QStringList expected;
    } cases[] = {
        {u""_s, {u""_s}},
        {u"a"_s, {u"a"_s}},
        {u"a|"_s, {u"a"_s, u""_s}},
        {u"|b"_s, {u""_s, u"b"_s}},
        {u"||"_s, {u""_s, u""_s, u""_s}},
        {u"^1|0|0|1|1700000500|1.1.0|http://h/c.zip"_s,
         {u"^1"_s, u"0"_s, u"0"_s, u"1"_s, u"1700000500"_s, u"1.1.0"_s, u"http://h/c.zip"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFields(Dc1(c.strText), DC1), c.expected) << c.strText.toStdString();
    EXPECT_EQ(SplitFields(u"a\u0012b"_s, DC2), (QStringList{u"a"_s, u"b"_s}));
}

// The text always has six groups: bytes beyond the sixth are dropped, and an empty address gives
// six zeros. A byte such as 0x0c becomes a single c.
TEST(ReportIdentityTest, MacTextIsLowercaseHexWithoutLeadingZeros) {
    const struct {
        QByteArray address;
        QString strExpected;
    } cases[] = {
        {QByteArray("\x00\x1a\x2b\x0c\x4d\x5e", 6), u"0-1a-2b-c-4d-5e"_s},
        {QByteArray("\xff\xfe\x10\x0f\x01\xa0", 6), u"ff-fe-10-f-1-a0"_s},
        {QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8), u"1-2-3-4-5-6"_s},
        {QByteArray(), u"0-0-0-0-0-0"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMacText(c.address), c.strExpected);
}

TEST(ReportIdentityTest, TimeKeepsTwoDigitsForEveryFieldAndFourForTheYear) {
    const struct {
        QDateTime time;
        QString strExpected;
    } cases[] = {
        {QDateTime(QDate(2009, 3, 7), QTime(8, 5, 9)), u"2009-03-07 08:05:09"_s},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), u"2024-12-31 23:59:59"_s},
        {QDateTime(QDate(2010, 1, 1), QTime(0, 0, 0)), u"2010-01-01 00:00:00"_s},
        {QDateTime(QDate(999, 10, 10), QTime(10, 10, 10)), u"0999-10-10 10:10:10"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReportTime(c.time), c.strExpected);
}

// A type 2 request whose fields have 15, 11, 19 and 1 characters is 65 characters long.
QByteArray StartupRequest(const QByteArray& length, const QByteArray& tail = "\x11~") {
    // The length goes in as given and is not computed, so a case can state a wrong one. Up to the
    // last field there are 63 characters; the default tail adds two and makes 65. Another tail
    // needs its own length, and the two zero bytes are never counted.
    return "^2\x11" + length +
           "\x11"
           "0-1a-2b-c-4d-5e\x11"
           "10.20.30.40\x11"
           "2009-03-07 08:05:09\x11"
           "0" +
           tail + QByteArray(2, '\0');
}

TEST(ParseRequestTest, ReadsBackWhatWasBuilt) {
    const QStringList identity{u"0-1a-2b-c-4d-5e"_s, u"10.20.30.40"_s};
    const struct {
        ReportType eType;
        QStringList fields;
    } cases[] = {
        {ReportType::Startup, {u"2009-03-07 08:05:09"_s, u"1"_s}},
        {ReportType::Version, {u""_s, u""_s}},
        {ReportType::Catalog, {u"1700000306"_s}},
        {ReportType::Order, {u"0"_s}},
        {ReportType::ToolRun, {u"2005"_s, u"0"_s, u"191"_s, u"2009-03-07 08:05:09"_s}},
        {ReportType::Feedback,
         {u"2009-03-07 08:05:09"_s, u"0"_s, u"2005"_s, u"需要更新，杀软报毒"_s}},
    };
    for (const auto& c : cases) {
        const RequestParse parse =
            ParseRequest(BuildRequest(c.eType, identity + c.fields, u"GBK"_s), u"GBK"_s);
        // Has to stop the test on failure, because the next lines dereference the optional.
        ASSERT_TRUE(parse.request) << parse.strError.toStdString();
        EXPECT_EQ(parse.request->eType, c.eType);
        EXPECT_EQ(parse.request->fields, identity + c.fields);
    }
}

TEST(ParseRequestTest, RefusesWhatBreaksTheFraming) {
    const QByteArray good = StartupRequest("0000000065");
    // Each case aims at one rule, so the other parts must stay right. Without the DC1 or without
    // the ~ the request has 64 characters and says so, which lets it pass the length check and
    // fail at the end marker. The extra field makes 63 + 4 = 67. The type 4 request has 30
    // characters, and its four text characters count twice, hence 34 when built correctly. The
    // HTTP request ends in two zero bytes to get as far as the header check.
    const struct {
        const char* pszWhat;
        QByteArray bytes;
        const char* pszReason;
    } cases[] = {
        {"the two zero bytes missing", good.chopped(2), "two zero bytes"},
        {"one zero byte only", good.chopped(1), "two zero bytes"},
        {"a zero byte inside",
         QByteArray(good).replace("10.20", QByteArray("10\0"
                                                      "20",
                                                      5)),
         "zero byte inside"},
        {"a byte no GBK character starts with",
         QByteArray(good).replace("10.20", "10\xff"
                                           "20"),
         "code page"},
        {"no caret", good.mid(1), "header"},
        {"an unknown type", QByteArray(good).replace("^2", "^5"), "type"},
        {"letters in the length field", StartupRequest("00000000x5"), "length field"},
        {"a short length field", StartupRequest("000000065"), "length field"},
        {"a length one too large", StartupRequest("0000000066"), "does not match"},
        {"no DC1 before the end marker", StartupRequest("0000000064", "~"), "end marker"},
        {"no end marker", StartupRequest("0000000064", "\x11"), "end marker"},
        {"a field too many",
         StartupRequest("0000000067", "\x11"
                                      "1\x11~"),
         "number of fields"},
        {"a type 4 length that counts the text once",
         BuildRequest(ReportType::Feedback, {u"m"_s, u"i"_s, u"t"_s, u"0"_s, u"1"_s, u"无法运行"_s},
                      u"GBK"_s)
             .replace("0000000034", "0000000030"),
         "does not match"},
        {"nothing", QByteArray(), "two zero bytes"},
        {"an HTTP request", QByteArray("GET / HTTP/1.1\r\n\r\n\0\0", 20), "header"},
    };
    // The unchanged request must parse; otherwise the refusals below would not prove that the
    // changes caused them.
    EXPECT_TRUE(ParseRequest(good, u"GBK"_s).request);
    for (const auto& c : cases) {
        const RequestParse parse = ParseRequest(c.bytes, u"GBK"_s);
        EXPECT_FALSE(parse.request) << c.pszWhat;
        EXPECT_TRUE(parse.strError.contains(QLatin1String(c.pszReason)))
            << c.pszWhat << ": " << parse.strError.toStdString();
    }
}

// Two zero bytes are enough for a reply and give an empty text, which differs from the missing
// value returned for fewer than two bytes.
TEST(DecodeReplyTest, TakesTheBytesUpToTheFirstZeroAndNeedsTwo) {
    EXPECT_FALSE(DecodeReply(QByteArray(), u"GBK"_s));
    EXPECT_FALSE(DecodeReply("O", u"GBK"_s));
    EXPECT_EQ(DecodeReply("OK", u"GBK"_s), u"OK"_s);
    EXPECT_EQ(DecodeReply(QByteArray("AB\0CD", 5), u"GBK"_s), u"AB"_s);
    EXPECT_EQ(DecodeReply(QByteArray("\0\0", 2), u"GBK"_s), u""_s);
    EXPECT_EQ(DecodeReply("\xd6\xd0\xce\xc4", u"GBK"_s), u"中文"_s);
}

} // namespace
