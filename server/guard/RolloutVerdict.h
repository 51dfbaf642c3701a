#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct RolloutLimits {
    int nMinOffers = 50;
    int nMaxFailPercent = 5;
};

// A staged client's desktops as the store saw them.
struct RolloutFigures {
    qint64 nOffered = 0;    // desktops offered the client
    qint64 nNotAdopted = 0; // of those, desktops that came back on another version more than 30
                            // minutes after the offer and had not taken it within an hour
};

// Why the rollout halts itself, with the figures; nothing while it may go on.
std::optional<QString> RolloutHaltReason(const RolloutFigures& figures,
                                         const RolloutLimits& limits);
