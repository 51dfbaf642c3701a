#include "server/console/CsvText.h"
#include "server/console/FormFields.h"
#include "server/console/HtmlText.h"
#include "server/console/ZhFormat.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ConsoleText, HtmlEscapeLeavesNoMarkup) {
    EXPECT_EQ(HtmlEscape(u"<img src=x onerror='a()'>&\"反馈\""_s),
              u"&lt;img src=x onerror=&#39;a()&#39;&gt;&amp;&quot;反馈&quot;"_s);
}

TEST(ConsoleText, CsvFieldsAreQuotedAndFormulasStayText) {
    const struct {
        QString strField;
        QString strLine;
    } cases[] = {
        {u"程序无法运行"_s, u"程序无法运行\r\n"_s},
        {u"a,b"_s, u"\"a,b\"\r\n"_s},
        {u"say \"hi\""_s, u"\"say \"\"hi\"\"\"\r\n"_s},
        {u"two\nlines"_s, u"\"two\nlines\"\r\n"_s},
        {u"=HYPERLINK(\"http://x\",\"y\")"_s, u"\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\r\n"_s},
        {u"+1"_s, u"'+1\r\n"_s},
        {u"-2+3"_s, u"'-2+3\r\n"_s},
        {u"@SUM(A1)"_s, u"'@SUM(A1)\r\n"_s},
        {u"\tcmd"_s, u"'\tcmd\r\n"_s},
        {u"\r=1"_s, u"\"'\r=1\"\r\n"_s},
        {u"1=1"_s, u"1=1\r\n"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvLine({c.strField}), c.strLine) << c.strField.toStdString();
    EXPECT_EQ(CsvLine({u"a"_s, QString(), u"b"_s}), u"a,,b\r\n"_s);
}

TEST(ConsoleText, FormFieldsDecodeAsBrowsersEncode) {
    const FormFields fields =
        ParseFormFields("q=%E7%B2%97%E4%BD%93+text&csrf=ab&csrf=other&empty=&bare&a%3Db=c%26d");
    EXPECT_EQ(fields.value(u"q"_s), u"粗体 text"_s);
    EXPECT_EQ(fields.value(u"csrf"_s), u"ab"_s);
    EXPECT_TRUE(fields.contains(u"empty"_s));
    EXPECT_TRUE(fields.contains(u"bare"_s));
    EXPECT_EQ(fields.value(u"a=b"_s), u"c&d"_s);
    EXPECT_EQ(ParseFormFields(EncodeFormFields({{u"q"_s, u"a+b &c=d"_s}})).value(u"q"_s),
              u"a+b &c=d"_s);
}

TEST(ConsoleText, NumbersAndDatesInTheZhCnForm) {
    EXPECT_EQ(ZhNumber(1234567), u"1,234,567"_s);
    EXPECT_EQ(ZhNumber(0), u"0"_s);
    EXPECT_EQ(ZhDate(QDate(2027, 1, 3)), u"2027年1月3日"_s);
    EXPECT_EQ(ZhDateTime(QDateTime(QDate(2027, 1, 3), QTime(9, 5))), u"2027年1月3日 09:05"_s);
}
