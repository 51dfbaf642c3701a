#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the desktop and its web helper tell each other over their local socket.
enum class PopupMessageKind : quint8 {
    // Desktop to helper.
    OpenEntryPopup = 1, // a catalog entry's popup: m_nType, m_nEntryId, the texts
    OpenIntroPopup = 2, // a tool's introduction page: the texts; no entry, nobody told of it
    // Helper to desktop, for entry popups only.
    CloseButtonUsed = 3, // the popup's close button: m_nEntryId
    PopupGone = 4,       // the popup no longer exists, however it closed: m_nEntryId
};

struct CPopupMessage {
    PopupMessageKind m_eKind = PopupMessageKind::PopupGone;
    int m_nType = 0;
    quint32 m_nEntryId = 0;
    QString m_strTitle;
    QString m_strUrl;
    QString m_strProductHost;

    bool operator==(const CPopupMessage&) const = default;
};

// One message as a frame: its length, then its fields.
QByteArray EncodePopupMessage(const CPopupMessage& message);

// Cuts the bytes of a connection into messages. A frame that is too long or not a message breaks
// the reader for good: the connection is no longer to be trusted.
class CPopupFrameReader {
public:
    void Append(const QByteArray& baBytes);
    // The next whole message; none while it is incomplete or once broken.
    std::optional<CPopupMessage> Next();
    bool Broken() const { return m_bBroken; }

private:
    QByteArray m_baBuffer;
    bool m_bBroken = false;
};
