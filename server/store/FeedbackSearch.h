#pragma once

#include "server/store/ReportFigures.h"

#include <QString>

// Each set part narrows the list: game and entry as the desktop sent them, text searched for as it
// stands (without regard to case), and the time the server took it, from nFromMs up to, without,
// nUntilMs.
struct FeedbackFilter {
    QString strGame;
    QString strEntry;
    std::optional<qint64> nFromMs;
    std::optional<qint64> nUntilMs;
    QString strText;
    int nLimit = 200;
};

// The newest feedback that passes the filter, at most nLimit items. Throws SqlError.
QList<FeedbackItem> SearchFeedback(StoreDatabase& store, const FeedbackFilter& filter);
