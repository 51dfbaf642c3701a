/*
 * Runs the web helper process on demand and relays popup requests and reports. Send writes to the
 * helper's connection, or queues frames in m_pending until TakeConnections has accepted it.
 * Reports find their receiver through m_owners, keyed by entry id. OnHelperEnded resets all of
 * this except the listening server, so the next request starts a fresh helper.
 */
#include "desk/web/WebHelperLink.h"

#include "common/platform/DeskMessage.h"
#include "common/platform/LocalConnection.h"
#include "common/platform/PeerCredentials.h"
#include "common/platform/RuntimeFolder.h"
#include "desk/skin/DeskMessages.h"
#include "desk/web/WebPopupTypes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

#include <utility>

namespace {

// The helper ends by itself once its connection closes; it is killed only when it lingers.
constexpr int HELPER_END_WAIT_MS = 3000;

// The random 64 bits, written in hex, keep paths distinct even when a process id is used again.
QString UniqueServerPath() {
    return UserRuntimeFolder() + QStringLiteral("/Jovra_web-%1-%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QRandomGenerator::global()->generate64(), 0, 16);
}

} // namespace

CWebHelperLink::CWebHelperLink(CWebHelperOptions options, QObject* pParent)
    : QObject(pParent), m_options(std::move(options)) {
    connect(&m_server, &LocalServer::NewConnection, this, &CWebHelperLink::TakeConnections);
}

// Signals are cut first so that OnHelperEnded cannot run during destruction. Aborting the
// connection is what tells the helper to finish, so it comes before the wait; the QProcess, a
// child of this object, kills a helper that outlasts the wait when it is deleted.
CWebHelperLink::~CWebHelperLink() {
    m_server.Close();
    if (m_pConnection) {
        m_pConnection->disconnect(this);
        m_pConnection->Abort();
    }
    if (m_pProcess) {
        m_pProcess->disconnect(this);
        m_pProcess->waitForFinished(HELPER_END_WAIT_MS);
    }
}

bool CWebHelperLink::OpenWebPopup(int nType, const QString& strTitle, const QString& strUrl,
                                  quint32 nEntryId, QObject* pOwner) {
    if (nType != SMALL_WEB_POPUP_TYPE && nType != LARGE_WEB_POPUP_TYPE)
        return false;
    // Recorded before sending, since a helper that fails to start is reported to the owners on
    // record. A repeated id replaces the earlier owner.
    m_owners.insert(nEntryId, pOwner);
    Send({PopupMessageKind::OpenEntryPopup, nType, nEntryId, strTitle, strUrl, {}});
    return true;
}

void CWebHelperLink::ShowIntroPopup(const QString& strTitle, const QString& strUrl) {
    // Entry id 0 has no owner recorded here, as introduction pages are not reported back.
    Send({PopupMessageKind::OpenIntroPopup, SMALL_WEB_POPUP_TYPE, 0, strTitle, strUrl, {}});
}

qint64 CWebHelperLink::HelperPid() const {
    return m_pProcess && m_pProcess->processId() > 0 ? m_pProcess->processId() : -1;
}

void CWebHelperLink::Send(CPopupMessage message) {
    message.m_strProductHost = m_options.m_strProductHost;
    const QByteArray baFrame = EncodePopupMessage(message);
    if (m_pConnection) {
        m_pConnection->Write(baFrame);
        return;
    }
    // A process without a connection is still starting, so further requests only join the queue.
    m_pending.append(baFrame);
    if (!m_pProcess)
        StartHelper();
}

void CWebHelperLink::StartHelper() {
    // The server outlives a helper, so a later one is given the same path.
    if (!m_server.IsListening())
        m_server.Listen(UniqueServerPath());
    m_pProcess = new QProcess(this);
    m_pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_pProcess, &QProcess::finished, this, &CWebHelperLink::OnHelperEnded);
    // QProcess emits no finished() when the program cannot be started, so that one error leads to
    // the same cleanup; after a crash finished() does come.
    connect(m_pProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError eError) {
        if (eError == QProcess::FailedToStart)
            OnHelperEnded();
    });
    m_pProcess->start(m_options.m_strProgram,
                      {ServerPath(), QString::number(m_options.m_idle.count())});
}

void CWebHelperLink::TakeConnections() {
    for (LocalConnection* pConnection : m_server.TakePending()) {
        // Only the helper this desktop started may show its popups and speak for them.
        if (m_pConnection || !m_pProcess ||
            !IsOwnProcessPeer(pConnection->Descriptor(), m_pProcess->processId())) {
            delete pConnection;
            continue;
        }
        m_pConnection = pConnection;
        connect(m_pConnection, &LocalConnection::DataArrived, this, &CWebHelperLink::ReadMessages);
        connect(m_pConnection, &LocalConnection::Closed, this, &CWebHelperLink::OnHelperEnded);
        // The queue goes out in the order of the requests; from here on Send writes directly.
        for (const QByteArray& baFrame : std::exchange(m_pending, {}))
            m_pConnection->Write(baFrame);
    }
}

void CWebHelperLink::ReadMessages() {
    if (!m_pConnection)
        return;
    m_reader.Append(m_pConnection->ReadAll());
    while (const std::optional<CPopupMessage> message = m_reader.Next())
        OnMessage(*message);
    // A broken reader never recovers, so the helper is ended and OnHelperEnded puts a new reader
    // in place.
    if (m_reader.Broken()) {
        m_pProcess->kill();
        OnHelperEnded();
    }
}

void CWebHelperLink::OnMessage(const CPopupMessage& message) {
    switch (message.m_eKind) {
    // value() keeps the owner on record because PopupGone is still to come for this entry; take()
    // below then removes it.
    case PopupMessageKind::CloseButtonUsed:
        SendDeskMessage(m_owners.value(message.m_nEntryId), WM_DESK_POPUPCLOSED, 0,
                        message.m_nEntryId);
        break;
    case PopupMessageKind::PopupGone:
        SendDeskMessage(m_owners.take(message.m_nEntryId), WM_DESK_POPUPGONE, 0,
                        message.m_nEntryId);
        break;
    default:
        break;
    }
}

// Reached from a finished process, a failed start, a closed connection or a broken reader.
// Disconnecting both objects keeps the other signals of the same helper from running it again, and
// deleteLater() is needed because one of them may be emitting right now.
void CWebHelperLink::OnHelperEnded() {
    if (m_pConnection) {
        m_pConnection->disconnect(this);
        m_pConnection->Abort();
        m_pConnection->deleteLater();
        m_pConnection = nullptr;
    }
    if (m_pProcess) {
        m_pProcess->disconnect(this);
        // Deleting it ends a helper that is still on its way out.
        m_pProcess->deleteLater();
        m_pProcess = nullptr;
    }
    m_pending.clear();
    m_reader = {};
    // The owners are moved out and told last: one that asks for a new popup in reply finds the
    // state reset, and its new entry is not touched by this loop.
    const QHash<quint32, QPointer<QObject>> owners = std::exchange(m_owners, {});
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        SendDeskMessage(it.value(), WM_DESK_POPUPGONE, 0, it.key());
}
