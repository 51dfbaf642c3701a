#pragma once

#include "tests/support/ProgramDir.h"

#include <QByteArray>
#include <QList>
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
