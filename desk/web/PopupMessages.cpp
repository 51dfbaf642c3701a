/*
 * Turns popup messages into length-prefixed frames and back. A frame is a four-byte big-endian
 * body length, then the fields in an order that EncodePopupMessage and Next must share. Append
 * gathers bytes as they come and Next takes one frame off the front; after a bad frame both do
 * nothing.
 */
#include "desk/web/PopupMessages.h"

#include <QDataStream>
#include <QtEndian>

namespace {

constexpr qsizetype LENGTH_SIZE = sizeof(quint32);
// Far above any address and caption; a longer frame is not from our peer.
constexpr quint32 MAX_FRAME = 256 * 1024;
// A fixed version keeps the encoding the same at both ends, whatever Qt 6 each runs on.
constexpr QDataStream::Version STREAM_VERSION = QDataStream::Qt_6_0;

// Relies on the kinds being numbered without gaps; one added after PopupGone needs a new upper
// bound here.
bool IsKnownKind(quint8 nKind) {
    return nKind >= quint8(PopupMessageKind::OpenEntryPopup) &&
           nKind <= quint8(PopupMessageKind::PopupGone);
}

} // namespace

QByteArray EncodePopupMessage(const CPopupMessage& message) {
    QByteArray baBody;
    QDataStream stream(&baBody, QIODevice::WriteOnly);
    stream.setVersion(STREAM_VERSION);
    stream << quint8(message.m_eKind) << qint32(message.m_nType) << message.m_nEntryId
           << message.m_strTitle << message.m_strUrl << message.m_strProductHost;
    QByteArray baFrame(LENGTH_SIZE, Qt::Uninitialized);
    qToBigEndian(quint32(baBody.size()), baFrame.data());
    return baFrame + baBody;
}

void CPopupFrameReader::Append(const QByteArray& baBytes) {
    if (!m_bBroken)
        m_baBuffer += baBytes;
}

std::optional<CPopupMessage> CPopupFrameReader::Next() {
    if (m_bBroken || m_baBuffer.size() < LENGTH_SIZE)
        return std::nullopt;
    const quint32 nLength = qFromBigEndian<quint32>(m_baBuffer.constData());
    // Checked before waiting for the body, or a bogus length would let the buffer grow on.
    if (nLength > MAX_FRAME) {
        m_bBroken = true;
        return std::nullopt;
    }
    // A 60-byte body needs 64 bytes here; until then nothing is removed and the next call reads
    // the length again.
    if (m_baBuffer.size() < LENGTH_SIZE + qsizetype(nLength))
        return std::nullopt;
    const QByteArray baBody = m_baBuffer.mid(LENGTH_SIZE, nLength);
    m_baBuffer.remove(0, LENGTH_SIZE + nLength);

    QDataStream stream(baBody);
    stream.setVersion(STREAM_VERSION);
    quint8 nKind = 0;
    qint32 nType = 0;
    CPopupMessage message;
    stream >> nKind >> nType >> message.m_nEntryId >> message.m_strTitle >> message.m_strUrl >>
        message.m_strProductHost;
    // A body that is too short fails the status, one with bytes left over fails atEnd().
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || !IsKnownKind(nKind)) {
        m_bBroken = true;
        return std::nullopt;
    }
    message.m_eKind = PopupMessageKind(nKind);
    message.m_nType = nType;
    return message;
}
