#pragma once

#include "tests/support/ProgramDir.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// The stand-in program, copied into dir under strName with strTrailer appended to its bytes.
bool InstallStandIn(const ProgramDir& dir, const QString& strName,
                    const QByteArray& baTrailer = {});
// The arguments of every start of the stand-in named strName, in order.
QList<QStringList> StandInStarts(const ProgramDir& dir, const QString& strName);
QByteArray StandInBytes();

// Waits up to nTimeoutMs, handling events, until fnDone holds.
bool WaitUntil(const std::function<bool()>& fnDone, int nTimeoutMs = 20000);

// The stand-in installed under strName in a folder and started from there, waiting to be ended;
// it is killed at the end.
class RunningStandIn {
public:
    RunningStandIn(const ProgramDir& folder, const QString& strName);
    ~RunningStandIn();
    RunningStandIn(const RunningStandIn&) = delete;
    RunningStandIn& operator=(const RunningStandIn&) = delete;

    // Whether it started and said it is ready.
    bool IsReady() const { return m_bReady; }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    bool m_bReady = false;
};
