#pragma once

#include <QList>
#include <QString>

#include <optional>

class CCatalog;

// The move lists of order replies hold at most this many pieces; later ones are ignored.
inline constexpr qsizetype ORDER_MAX_PIECES = 50;
// Positions a move may claim: 1 to ORDER_POSITIONS.
inline constexpr int ORDER_POSITIONS = 99;

struct COrderMove {
    int m_nGameId = 0;
    int m_nPosition = 0;
    bool operator==(const COrderMove&) const = default;
};

// A new order announced by the server.
struct CGameOrder {
    QList<COrderMove> m_moves; // the pieces whose numbers are both positive, in order
    QString m_strPxTime;       // the new "pxtime"
    bool operator==(const CGameOrder&) const = default;
};

// The reply to an order request, split at DC1: a new order when field 3 is "1". Field 4 is the
// move list ("GAMEID,POSITION" pieces separated by "|"), field 5 the new stamp; missing fields read
// as empty.
std::optional<CGameOrder> ParseOrderReply(const QString& strReply);

// Moves games to their positions: each position is claimed by its first move, every game that a
// claiming move names is removed, then they are inserted in ascending order of position, so each
// ends at its position or at the end of a shorter list. A move for a game not in the catalog keeps
// its position claimed and empty. The catalog files are written, then "pxtime" is.
void ApplyGameOrder(CCatalog& catalog, const CGameOrder& order);
