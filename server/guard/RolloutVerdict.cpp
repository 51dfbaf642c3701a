#include "server/guard/RolloutVerdict.h"

using namespace Qt::StringLiterals;

std::optional<QString> RolloutHaltReason(const RolloutFigures& figures,
                                         const RolloutLimits& limits) {
    if (figures.nOffered < limits.nMinOffers ||
        figures.nNotAdopted * 100 <= figures.nOffered * limits.nMaxFailPercent)
        return std::nullopt;
    return u"%1 of %2 desktops offered it (%3 %) came back on the old version, more than %4 %"_s
        .arg(figures.nNotAdopted)
        .arg(figures.nOffered)
        .arg(double(figures.nNotAdopted) * 100 / double(figures.nOffered), 0, 'f', 1)
        .arg(limits.nMaxFailPercent);
}
