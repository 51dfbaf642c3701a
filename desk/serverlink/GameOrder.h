#pragma once

#include "common/net/OrderReplyLayout.h"

#include <QList>
#include <QString>

#include <optional>

class CCatalog;

// The move lists of order replies hold at most this many pieces; later ones are ignored.
inline constexpr qsizetype ORDER_MAX_PIECES = 50;
// Positions a move may claim: 1 to ORDER_POSITIONS.
inline constexpr int ORDER_POSITIONS = 99;

// A new order announced by the server.
struct CGameOrder {
    QList<OrderReplyMove> m_moves; // the pieces whose numbers are both positive, in order
    QString m_strPxTime;           // the new "pxtime"
    bool operator==(const CGameOrder&) const = default;
};

// The order an order reply announces, if it announces one: the first ORDER_MAX_PIECES pieces of its
// move list, of which those with a number that is not positive are dropped.
std::optional<CGameOrder> NewGameOrder(const OrderReplyValues& reply);

// Moves games to their positions: each position is claimed by its first move, every game that a
// claiming move names is removed, then they are inserted in ascending order of position, so each
// ends at its position or at the end of a shorter list. A move for a game not in the catalog keeps
// its position claimed and empty. The catalog files are written, then "pxtime" is.
void ApplyGameOrder(CCatalog& catalog, const CGameOrder& order);
