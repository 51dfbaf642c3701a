/*
 * Decides across restarts whether a freshly swapped-in client stays or the previous one returns.
 * The state lives on disk: the swap's own state plus the marker files "trial" and "confirmed" in
 * its work folder, whose existence alone counts. A start that finds a swapped client leaves
 * "trial", confirming leaves "confirmed", and the next start reads both to commit, roll back or go
 * on. While an updater runs, the desktop only sets markers and leaves the commit or rollback of a
 * swapped client to it.
 */
#include "desk/settings/ClientTrial.h"

#include "common/ini/ProfileFile.h"
#include "common/ini/ProfileFunctions.h"
#include "common/install/ClientSwap.h"
#include "desk/settings/UserConfig.h"

#include <QFile>

namespace {

QString ConfirmedPath(const CClientSwap& swap) {
    return swap.WorkFolder() + QStringLiteral("confirmed");
}

// Left by a desktop that began the trial; still there at the next start, the trial failed.
QString TrialPath(const CClientSwap& swap) {
    return swap.WorkFolder() + QStringLiteral("trial");
}

bool Touch(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

ClientAtStart SettleClientAtStart(const QString& strAppDir, bool bUpdaterRunning) {
    CClientSwap swap(strAppDir);
    switch (swap.Recover()) {
    case CClientSwap::State::None:
    case CClientSwap::State::Staging:
        return ClientAtStart::Settled;
    case CClientSwap::State::Swapping:
        // Nothing was upgraded, so no upgrade report. This process may be the new client's
        // program, now replaced by the old one.
        WriteProfileString(UserConfigPath(strAppDir), USERCFG_SECTION_JOVRAVER, USERCFG_KEY_OLD,
                           QStringLiteral("0"));
        return ClientAtStart::RestartNeeded;
    case CClientSwap::State::Swapped:
        break;
    }
    // Tested before the trial marker, because both exist when a trial was confirmed but an updater
    // held the commit back; the other order would roll back a client that worked.
    if (QFile::exists(ConfirmedPath(swap))) {
        if (!bUpdaterRunning)
            swap.Commit();
        return ClientAtStart::Settled;
    }
    // A trial marker alone means an earlier start never confirmed. If the rollback fails, the
    // start goes on as Settled, since asking for a restart could repeat at every start.
    if (QFile::exists(TrialPath(swap)) && !bUpdaterRunning)
        return RollBackClient(strAppDir) ? ClientAtStart::RestartNeeded : ClientAtStart::Settled;
    Touch(TrialPath(swap));
    return ClientAtStart::OnTrial;
}

void ConfirmClientTrial(const QString& strAppDir, bool bUpdaterRunning) {
    CClientSwap swap(strAppDir);
    if (swap.CurrentState() != CClientSwap::State::Swapped)
        return;
    Touch(ConfirmedPath(swap));
    if (!bUpdaterRunning)
        swap.Commit();
}

bool IsClientTrialConfirmed(const QString& strAppDir) {
    return QFile::exists(ConfirmedPath(CClientSwap(strAppDir)));
}

void CommitClientTrial(const QString& strAppDir) {
    CClientSwap(strAppDir).Commit();
}

void RecordFailedClient(const QString& strAppDir, const QString& strSerTime) {
    WriteProfileString(UserConfigPath(strAppDir), USERCFG_SECTION_JOVRAVER,
                       USERCFG_KEY_FAILEDSERTIME, strSerTime);
}

bool RollBackClient(const QString& strAppDir) {
    // The swap is undone first, so a failure leaves the version keys describing the client that is
    // still in place.
    if (!CClientSwap(strAppDir).Undo())
        return false;
    ProfileFile::Edit(UserConfigPath(strAppDir), [](ProfileFile& file) {
        const auto value = [&file](QLatin1StringView key) {
            return file.GetString(USERCFG_SECTION_JOVRAVER, key, QString());
        };
        // Must come before sertime is overwritten: with sertime B and oldsertime A, the file ends
        // with failedsertime B and sertime A. In the reverse order, A would be recorded as the
        // failed client.
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_FAILEDSERTIME,
                       value(USERCFG_KEY_SERTIME));
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_VERSION,
                       value(USERCFG_KEY_OLDVERSION));
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_SERTIME,
                       value(USERCFG_KEY_OLDSERTIME));
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_OLD, QStringLiteral("0"));
    });
    return true;
}
