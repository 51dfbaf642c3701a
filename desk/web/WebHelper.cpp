/*
 * Serves popup requests that arrive over a local connection. Bytes pass through the frame reader
 * to Open, which creates the popups; their closing travels back through Send. m_nOpenPopups counts
 * the living popups and decides when the idle timer runs.
 */
#include "desk/web/WebHelper.h"

#include "desk/skin/DeskMessages.h"
#include "desk/web/WebPopups.h"

#include <QWidget>

namespace {

constexpr std::chrono::milliseconds CONNECT_WAIT{10000};

} // namespace

CWebHelper::CWebHelper(const QString& strServerPath, std::chrono::milliseconds idle,
                       QObject* pParent)
    : QObject(pParent), m_strServerPath(strServerPath) {
    // Only set up here: it first starts when a request opens no popup or the last open popup is
    // destroyed.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idle);
    connect(&m_idleTimer, &QTimer::timeout, this, &CWebHelper::Finished);
    connect(&m_connection, &LocalConnection::DataArrived, this, &CWebHelper::ReadMessages);
    connect(&m_connection, &LocalConnection::Closed, this, &CWebHelper::Finished);
}

bool CWebHelper::Connect() {
    return m_connection.ConnectTo(m_strServerPath, CONNECT_WAIT);
}

qintptr CWebHelper::OnDeskMessage(int nMessage, qintptr, qintptr lParam) {
    if (nMessage == WM_DESK_POPUPCLOSED)
        Send(PopupMessageKind::CloseButtonUsed, quint32(lParam));
    return 0;
}

bool CWebHelper::event(QEvent* pEvent) {
    return DispatchDeskMessage(pEvent, this) || QObject::event(pEvent);
}

void CWebHelper::ReadMessages() {
    m_reader.Append(m_connection.ReadAll());
    // One arrival may hold several frames or only part of one, so whole ones are taken until none
    // is left.
    while (const std::optional<CPopupMessage> message = m_reader.Next())
        Open(*message);
    if (m_reader.Broken()) {
        m_connection.Abort();
        emit Finished();
    }
}

void CWebHelper::Open(const CPopupMessage& message) {
    const bool bEntry = message.m_eKind == PopupMessageKind::OpenEntryPopup;
    QWidget* pPopup = nullptr;
    if (bEntry)
        pPopup = OpenWebPopup(message.m_nType, message.m_strTitle, message.m_strUrl,
                              message.m_nEntryId, this, message.m_strProductHost);
    else if (message.m_eKind == PopupMessageKind::OpenIntroPopup)
        pPopup = ShowIntroPopup(message.m_strTitle, message.m_strUrl, message.m_strProductHost);
    // An entry whose popup could not be opened is still reported gone, because the desktop keeps
    // its owner on record until then.
    if (!pPopup) {
        if (bEntry)
            Send(PopupMessageKind::PopupGone, message.m_nEntryId);
        if (m_nOpenPopups == 0)
            m_idleTimer.start();
        return;
    }
    ++m_nOpenPopups;
    m_idleTimer.stop();
    // Copied because the message does not outlive this call, while the lambda runs when the popup
    // is destroyed.
    const quint32 nEntryId = message.m_nEntryId;
    connect(pPopup, &QObject::destroyed, this, [this, bEntry, nEntryId] {
        if (bEntry)
            Send(PopupMessageKind::PopupGone, nEntryId);
        OnPopupGone();
    });
}

void CWebHelper::Send(PopupMessageKind eKind, quint32 nEntryId) {
    m_connection.Write(EncodePopupMessage({eKind, 0, nEntryId, {}, {}, {}}));
}

void CWebHelper::OnPopupGone() {
    // With two popups open, the first to go leaves 1 and the timer stays stopped; the second
    // leaves 0 and starts it.
    if (--m_nOpenPopups == 0)
        m_idleTimer.start();
}
