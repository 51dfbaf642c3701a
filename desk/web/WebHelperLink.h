#pragma once

#include "common/platform/LocalServer.h"
#include "desk/web/PopupMessages.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>

class LocalConnection;
class QProcess;

// How the desktop reaches its web helper.
struct CWebHelperOptions {
    QString m_strProgram;     // the helper's program file
    QString m_strProductHost; // base address of the popups' loading page
    // How long the helper stays without a popup before it ends.
    std::chrono::milliseconds m_idle{60000};
};

// The desktop's side of the web popups: they live in a helper program, which keeps the browser
// engine and its GL driver out of the desktop. The helper is started with the first popup and
// again after it ended; it reaches the desktop over a local server of this process alone, in the
// user's runtime folder, which only takes the helper it started. UI thread only.
//
// An entry popup's owner is told WM_DESK_POPUPCLOSED when its close button is used and
// WM_DESK_POPUPGONE (lParam the entry id) once it no longer exists, also when the helper ends.
class CWebHelperLink : public QObject {
    Q_OBJECT

public:
    explicit CWebHelperLink(CWebHelperOptions options, QObject* pParent = nullptr);
    ~CWebHelperLink() override;

    // CDiaBox for 188, CDialogBigBox for 190; false for any other type, which opens nothing.
    bool OpenWebPopup(int nType, const QString& strTitle, const QString& strUrl, quint32 nEntryId,
                      QObject* pOwner);
    // A small popup for a tool's introduction page; nobody is told when it closes.
    void ShowIntroPopup(const QString& strTitle, const QString& strUrl);

    // The running helper's process, -1 when none runs.
    qint64 HelperPid() const;
    // Whether the running helper has connected.
    bool HelperConnected() const { return m_pConnection != nullptr; }
    QString ServerPath() const { return m_server.Path(); }

private:
    void Send(CPopupMessage message);
    void StartHelper();
    void TakeConnections();
    void ReadMessages();
    void OnMessage(const CPopupMessage& message);
    // Its popups went with it; the next popup starts a new one.
    void OnHelperEnded();

    const CWebHelperOptions m_options;
    LocalServer m_server;
    QProcess* m_pProcess = nullptr;
    LocalConnection* m_pConnection = nullptr;
    CPopupFrameReader m_reader;
    // Frames for a helper that has not connected yet.
    QList<QByteArray> m_pending;
    QHash<quint32, QPointer<QObject>> m_owners;
};
