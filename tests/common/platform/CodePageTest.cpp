/*
 * Checks the conversion between Unicode text and legacy code page bytes in both directions,
 * against fixed byte sequences. Calls without a page name use GBK, and a second argument selects
 * another page. Characters or bytes that do not convert become question marks, while an unknown
 * page name gives an empty result.
 */
#include "common/platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, TextTravelsBothWaysInGbk) {
    // ASCII and control characters take one byte in GBK and the Chinese characters here two, so
    // the third case has 2 * 2 + 5 = 9 bytes. The control-character literals are split because a
    // hex escape swallows any hex digits after it, such as the letter b.
    const struct {
        const char16_t* pszText;
        QByteArray gbk;
    } cases[] = {
        {u"", QByteArray()},
        {u"Jovra 1.0", QByteArrayLiteral("Jovra 1.0")},
        {u"我的Jovra", QByteArrayLiteral("\xCE\xD2\xB5\xC4Jovra")},
        {u"网络游戏，通用工具", QByteArrayLiteral("\xCD\xF8\xC2\xE7\xD3\xCE\xCF\xB7\xA3\xAC"
                                                  "\xCD\xA8\xD3\xC3\xB9\xA4\xBE\xDF")},
        {u"a\x11"
         u"b\x12"
         u"c",
         QByteArrayLiteral("a\x11"
                           "b\x12"
                           "c")},
    };
    for (const auto& c : cases) {
        const QString strText = QString::fromUtf16(c.pszText);
        SCOPED_TRACE(strText.toStdString());
        EXPECT_EQ(ToCodePage(strText), c.gbk);
        EXPECT_EQ(FromCodePage(c.gbk), strText);
    }
}

TEST(CodePage, WhatCannotBeConvertedBecomesAQuestionMark) {
    // The count goes by character and not by UTF-16 unit: the emoji is a surrogate pair, yet gives
    // a single question mark.
    const struct {
        const char16_t* pszText;
        QByteArray gbk;
    } unmappable[] = {
        {u"ä", QByteArrayLiteral("?")},
        {u"x😀y", QByteArrayLiteral("x?y")},
        {u"한국我", QByteArrayLiteral("??\xCE\xD2")},
    };
    for (const auto& c : unmappable) {
        SCOPED_TRACE(QString::fromUtf16(c.pszText).toStdString());
        EXPECT_EQ(ToCodePage(QString::fromUtf16(c.pszText)), c.gbk);
    }

    // A lead byte without a valid second byte costs only itself: in CE 20 CE D2 the first CE
    // becomes a question mark, the space survives and decoding resumes. The last case passes its
    // length explicitly, as the array would otherwise end at the zero byte.
    const struct {
        QByteArray gbk;
        QString strText;
    } invalid[] = {
        {QByteArrayLiteral("\xFF\xFF"), QStringLiteral("??")},
        {QByteArrayLiteral("ab\xCE"), QStringLiteral("ab?")},
        {QByteArrayLiteral("\xCE\x20\xCE\xD2"), QStringLiteral("? 我")},
        {QByteArray("\0\x81", 2), QString(QChar(0)) + u'?'},
    };
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.gbk.toHex().toStdString());
        EXPECT_EQ(FromCodePage(c.gbk), c.strText);
    }
}

TEST(CodePage, OtherCodePagesByName) {
    const QString strText = QStringLiteral("遊戲 Jovra");
    EXPECT_EQ(ToCodePage(strText, QStringLiteral("BIG5")),
              QByteArrayLiteral("\xB9\x43\xC0\xB8 Jovra"));
    EXPECT_EQ(FromCodePage(QByteArrayLiteral("\xB9\x43\xC0\xB8 Jovra"), QStringLiteral("BIG5")),
              strText);
    EXPECT_EQ(ToCodePage(strText, QStringLiteral("UTF-8")), strText.toUtf8());
    EXPECT_TRUE(ToCodePage(strText, QStringLiteral("no-such-page")).isEmpty());
    EXPECT_TRUE(FromCodePage(QByteArrayLiteral("x"), QStringLiteral("no-such-page")).isEmpty());
}

TEST(CodePage, LongTextIsConvertedWhole) {
    const QString strText = QStringLiteral("我的Jovra游戏桌面").repeated(2000);
    const QByteArray gbk = ToCodePage(strText);
    // Each repetition has six two-byte characters and five ASCII letters, 17 bytes. Since 17 is
    // odd, characters start at both even and odd offsets, so a conversion in blocks that cut one
    // in half would show.
    EXPECT_EQ(gbk.size(), 2000 * (6 * 2 + 5));
    EXPECT_EQ(FromCodePage(gbk), strText);
}

} // namespace
