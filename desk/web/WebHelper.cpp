#include "desk/web/WebHelper.h"

#include "desk/skin/DeskMessages.h"
#include "desk/web/WebPopups.h"

#include <QWidget>

namespace {

constexpr int CONNECT_WAIT_MS = 10000;

} // namespace

CWebHelper::CWebHelper(const QString& strServerPath, std::chrono::milliseconds idle,
                       QObject* pParent)
    : QObject(pParent), m_strServerPath(strServerPath) {
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idle);
    connect(&m_idleTimer, &QTimer::timeout, this, &CWebHelper::Finished);
    connect(&m_socket, &QLocalSocket::readyRead, this, &CWebHelper::ReadMessages);
    connect(&m_socket, &QLocalSocket::disconnected, this, &CWebHelper::Finished);
}

bool CWebHelper::Connect() {
    m_socket.connectToServer(m_strServerPath);
    return m_socket.waitForConnected(CONNECT_WAIT_MS);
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
    m_reader.Append(m_socket.readAll());
    while (const std::optional<CPopupMessage> message = m_reader.Next())
        Open(*message);
    if (m_reader.Broken())
        m_socket.abort();
}

void CWebHelper::Open(const CPopupMessage& message) {
    const bool bEntry = message.m_eKind == PopupMessageKind::OpenEntryPopup;
    QWidget* pPopup = nullptr;
    if (bEntry)
        pPopup = OpenWebPopup(message.m_nType, message.m_strTitle, message.m_strUrl,
                              message.m_nEntryId, this, message.m_strProductHost);
    else if (message.m_eKind == PopupMessageKind::OpenIntroPopup)
        pPopup = ShowIntroPopup(message.m_strTitle, message.m_strUrl, message.m_strProductHost);
    if (!pPopup) {
        if (bEntry)
            Send(PopupMessageKind::PopupGone, message.m_nEntryId);
        if (m_nOpenPopups == 0)
            m_idleTimer.start();
        return;
    }
    ++m_nOpenPopups;
    m_idleTimer.stop();
    const quint32 nEntryId = message.m_nEntryId;
    connect(pPopup, &QObject::destroyed, this, [this, bEntry, nEntryId] {
        if (bEntry)
            Send(PopupMessageKind::PopupGone, nEntryId);
        OnPopupGone();
    });
}

void CWebHelper::Send(PopupMessageKind eKind, quint32 nEntryId) {
    m_socket.write(EncodePopupMessage({eKind, 0, nEntryId, {}, {}, {}}));
}

void CWebHelper::OnPopupGone() {
    if (--m_nOpenPopups == 0)
        m_idleTimer.start();
}
