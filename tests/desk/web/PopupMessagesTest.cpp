/*
 * Checks how popup messages travel over a byte stream: each frame is a four-byte big-endian body
 * length followed by the body. EncodePopupMessage writes frames; CPopupFrameReader takes bytes
 * through Append and gives messages through Next until none is complete. A frame that is not
 * exactly one message breaks the reader for good.
 */
#include "desk/web/PopupMessages.h"

#include <QList>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 4294967295 is the largest quint32, so an entry id squeezed through a signed type would show.
const QList<CPopupMessage> MESSAGES = {
    {PopupMessageKind::OpenEntryPopup, 190, 123411, u"星海征途： 攻略"_s,
     u"http://a.example.com/p?x=1&y=2#f"_s, u"http://127.0.0.1:8130"_s},
    {PopupMessageKind::OpenIntroPopup, 188, 0, u"说明"_s,
     u"http://b.example.com/jv_intro.php?aid=7"_s, u"http://127.0.0.1:8130"_s},
    {PopupMessageKind::CloseButtonUsed, 0, 4294967295u, {}, {}, {}},
    {PopupMessageKind::PopupGone, 0, 505, {}, {}, {}},
};

QByteArray Frame(const QByteArray& baBody) {
    QByteArray baFrame(4, Qt::Uninitialized);
    qToBigEndian(quint32(baBody.size()), baFrame.data());
    return baFrame + baBody;
}

TEST(PopupMessagesTest, MessagesCutFromBytesInAnyPiecesComeOutWhole) {
    QByteArray baStream;
    for (const CPopupMessage& message : MESSAGES)
        baStream += EncodePopupMessage(message);
    // Single bytes split even the length, and the full size puts all frames into one Append, which
    // the inner loop has to drain.
    for (const qsizetype nPiece : {qsizetype(1), qsizetype(7), baStream.size()}) {
        SCOPED_TRACE(nPiece);
        CPopupFrameReader reader;
        QList<CPopupMessage> read;
        for (qsizetype nAt = 0; nAt < baStream.size(); nAt += nPiece) {
            reader.Append(baStream.mid(nAt, nPiece));
            while (const std::optional<CPopupMessage> message = reader.Next())
                read.append(*message);
        }
        EXPECT_EQ(read, MESSAGES);
        EXPECT_FALSE(reader.Broken());
    }
}

TEST(PopupMessagesTest, AFrameThatIsNoMessageBreaksTheReader) {
    const QByteArray baGood = EncodePopupMessage(MESSAGES[0]);
    QByteArray baUnknownKind = baGood;
    baUnknownKind[4] = char(9);
    QByteArray baTooLong(4, Qt::Uninitialized);
    // The announced 16777216 bytes never arrive, so the reader must refuse the length itself
    // instead of waiting for more.
    qToBigEndian(quint32(16 * 1024 * 1024), baTooLong.data());
    const struct {
        const char* pszName;
        QByteArray baBytes;
    } cases[] = {
        {"unknown kind", baUnknownKind},
        {"longer than any message", baTooLong},
        {"bytes left over", Frame(baGood.mid(4) + "x")},
        {"cut short", Frame(baGood.mid(4, 12))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPopupFrameReader reader;
        // A good message follows each bad frame and must not come out.
        reader.Append(c.baBytes + baGood);
        EXPECT_EQ(reader.Next(), std::nullopt);
        EXPECT_TRUE(reader.Broken());
        EXPECT_EQ(reader.Next(), std::nullopt);
    }
}

} // namespace
