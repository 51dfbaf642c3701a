#pragma once

#include "common/platform/UserPrompts.h"
#include "desk/serverlink/UpdaterStart.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ReportConnection;
struct CUpdateDescriptor;

enum class VersionCheckMode {
    Automatic = 0, // a step of every server-link run; silent when the client is current
    Manual = 1,    // the menu's "检查更新"; says so when the client is current
};

// A check that cannot start the updater asks the server again at most this many times.
inline constexpr int UPDATER_START_RETRIES = 2;

struct CVersionCheckContext {
    QString m_strAppDir; // ends with "/"
    UserPrompts* m_pPrompts = nullptr;
    // Owner of the message boxes; it may go away while the check runs.
    QPointer<QObject> m_pWindow;
    UpdaterStarter m_fnStartUpdater = StartUpdaterProgram;
    // Ends the desktop once the updater runs, without waiting for anything.
    std::function<void()> m_fnQuitDesktop;
};

// Asks the report server whether a newer client exists and, with the user's consent or with
// "autoupdate" on, hands over to the updater. It blocks while it waits for the server, so it runs
// off the UI thread; its message boxes still appear on the UI thread, which must not wait for it.
class CClientVersionCheck {
public:
    // Every exchange goes over connection; shutting it down ends the check.
    CClientVersionCheck(CVersionCheckContext context, ReportConnection& connection);

    void CheckClientVersion(VersionCheckMode eMode);

private:
    enum class Outcome { Done, UpdaterNotStarted };

    Outcome CheckOnce(VersionCheckMode eMode);
    bool HandOver(const CUpdateDescriptor& newClient, const QString& strOldVersion,
                  const QString& strOldSerTime);
    PromptAnswer Prompt(const QString& strText, PromptButtons buttons);

    const CVersionCheckContext m_context;
    ReportConnection& m_connection;
};
