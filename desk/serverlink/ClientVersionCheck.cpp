/*
 * Compares the installed client with what the server announces and, if a newer one may be
 * installed, prepares the update and starts the updater. CheckClientVersion repeats CheckOnce only
 * while the updater fails to start; every other ending, such as no connection, no reply or a
 * refusal, is final. CheckOnce passes the installed values on to HandOver, which stores them as
 * the old ones before it starts the updater and asks the desktop to quit.
 */
#include "desk/serverlink/ClientVersionCheck.h"

#include "common/ini/ProfileFile.h"
#include "common/net/ReportConnection.h"
#include "common/net/VersionReplyLayout.h"
#include "common/platform/UiThread.h"
#include "desk/settings/ClientTrial.h"
#include "desk/settings/UpdateDescriptor.h"
#include "desk/settings/UserConfig.h"

namespace {

const QString MESSAGE_CAPTION = QStringLiteral("Jovra_desk");
const QString TEXT_CURRENT = QStringLiteral("当前已经是最新版本!");
const QString TEXT_ASK_UPDATE = QStringLiteral("发现服务器有新版本，是否升级");

// The read length of the installed version and sertime, terminator included.
constexpr int INSTALLED_READ_SIZE = 120;

} // namespace

CClientVersionCheck::CClientVersionCheck(CVersionCheckContext context, ReportConnection& connection)
    : m_context(std::move(context)), m_connection(connection) {}

void CClientVersionCheck::CheckClientVersion(VersionCheckMode eMode) {
    // A server that keeps announcing a client whose updater never starts must not keep the
    // check going for ever.
    for (int nTry = 0; nTry <= UPDATER_START_RETRIES; ++nTry) {
        // Only the first try keeps the caller's mode. Retries run as automatic, so they stay
        // silent if the client turns out current and skip a client recorded as failed. With
        // UPDATER_START_RETRIES at 2 the server is asked at most three times.
        if (CheckOnce(nTry == 0 ? eMode : VersionCheckMode::Automatic) == Outcome::Done)
            return;
    }
}

CClientVersionCheck::Outcome CClientVersionCheck::CheckOnce(VersionCheckMode eMode) {
    if (!m_connection.ConnectReportServer())
        return Outcome::Done;
    const ProfileFile userConfig(UserConfigPath(m_context.m_strAppDir));
    auto strInstalled = [&](QLatin1StringView key) {
        return userConfig.GetString(USERCFG_SECTION_JOVRAVER, key, QString(), INSTALLED_READ_SIZE);
    };
    // Read once, before the request: the same two values are sent to the server and later stored
    // as the old version, so both always describe the same installation.
    const QString strSerTime = strInstalled(USERCFG_KEY_SERTIME);
    const QString strVersion = strInstalled(USERCFG_KEY_VERSION);
    const std::optional<QString> reply =
        m_connection.SendRequest(ReportType::Version, {strSerTime, strVersion});
    if (!reply)
        return Outcome::Done;

    const VersionReplyValues version = ReadVersionReply(*reply);
    if (version.eNews == VersionNews::Current) {
        if (eMode == VersionCheckMode::Manual)
            Prompt(TEXT_CURRENT, PromptButtons::Ok);
        return Outcome::Done;
    }
    // An announcement without the package's address cannot be acted on.
    if (version.eNews == VersionNews::Incomplete)
        return Outcome::Done;
    // A client that was rolled back because it could not start is offered again only on request.
    if (eMode != VersionCheckMode::Manual &&
        version.strSerTime == strInstalled(USERCFG_KEY_FAILEDSERTIME))
        return Outcome::Done;

    // The flag is tested first, so with "autoupdate" on no question appears. With it off, each try
    // that gets this far asks again, retries included.
    if (!ReadUserFlag(m_context.m_strAppDir, USERCFG_KEY_AUTOUPDATE) &&
        Prompt(TEXT_ASK_UPDATE, PromptButtons::OkCancel) != PromptAnswer::Ok)
        return Outcome::Done;
    const CUpdateDescriptor newClient{version.strVersion, version.strSerTime, version.strClientAdd};
    return HandOver(newClient, strVersion, strSerTime) ? Outcome::Done : Outcome::UpdaterNotStarted;
}

bool CClientVersionCheck::HandOver(const CUpdateDescriptor& newClient, const QString& strOldVersion,
                                   const QString& strOldSerTime) {
    const QString& strAppDir = m_context.m_strAppDir;
    // The descriptor and the old values are written before the updater starts, because the desktop
    // may be ending as soon as it runs. If the start fails they stay in place, and a retry that
    // gets here writes them anew.
    WriteUpdateDescriptor(strAppDir, newClient);
    ProfileFile::Edit(UserConfigPath(strAppDir), [&](ProfileFile& file) {
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_OLDVERSION, strOldVersion);
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_OLDSERTIME, strOldSerTime);
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_OLD, QStringLiteral("1"));
    });
    if (!m_context.m_fnStartUpdater(UpdaterProgramPath(strAppDir), strAppDir))
        return false;
    if (m_context.m_fnQuitDesktop)
        m_context.m_fnQuitDesktop();
    return true;
}

PromptAnswer CClientVersionCheck::Prompt(const QString& strText, PromptButtons buttons) {
    // Preset so that there is a defined answer if the lambda does not run. The lambda writes to
    // this local by reference, so RunOnUiThread has to be done with it before returning.
    PromptAnswer answer = DismissAnswer(buttons);
    // The owner is looked at on the UI thread only, where it can go away.
    RunOnUiThread([&] {
        answer = m_context.m_pPrompts->ShowMessageBox(m_context.m_pWindow.data(), strText,
                                                      MESSAGE_CAPTION, {buttons, PromptIcon::None});
    });
    return answer;
}
