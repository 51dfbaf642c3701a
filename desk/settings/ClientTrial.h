#pragma once

#include <QLatin1StringView>
#include <QString>

// usercfg.dat [jovraver]: the sertime of a client that was rolled back because it could not
// start, or whose package was refused for its signature; the automatic version check does not
// offer it again.
inline constexpr QLatin1StringView USERCFG_KEY_FAILEDSERTIME("failedsertime");

// A client the updater has just swapped in is on trial until a desktop of it has shown its
// window; until then the previous client can come back. The updater waits for that confirmation
// and rolls back when none comes; a desktop that starts after the updater was killed settles the
// trial itself.

// What the desktop found at its start.
enum class ClientAtStart {
    Settled,      // nothing on trial, or a trial confirmed earlier and now committed
    OnTrial,      // this start is the new client's trial: confirm it once the window shows
    RestartNeeded // an update was undone under this process: start the program afresh
};

// At the desktop's start, before its window: an interrupted update is undone, a trial that a
// desktop confirmed is committed, and a trial whose earlier start never confirmed rolls back.
ClientAtStart SettleClientAtStart(const QString& strAppDir, bool bUpdaterRunning);

// The desktop's window shows and its settings were read. Without an updater waiting for it, the
// desktop commits the trial itself.
void ConfirmClientTrial(const QString& strAppDir, bool bUpdaterRunning);
bool IsClientTrialConfirmed(const QString& strAppDir);
// A trial confirmed: the new client stays and the old one's files go.
void CommitClientTrial(const QString& strAppDir);

// The previous client back: the swap undone, its version and sertime restored from "oldversion"
// and "oldsertime", no upgrade report, and the failed client's sertime kept. False when the swap
// could not be undone.
bool RollBackClient(const QString& strAppDir);

// Keeps the automatic check from offering the client with this sertime again.
void RecordFailedClient(const QString& strAppDir, const QString& strSerTime);
