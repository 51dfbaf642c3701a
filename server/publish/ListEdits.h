#pragma once

#include "server/publish/PublishContext.h"
#include "server/publish/PublishPlan.h"

// withdraw game|tool ID: a deletion with the new stamp, and the record's file removed; a game goes
// with its tools.
PublishPlan PlanWithdraw(const PublishContext& context, bool bGame, int nId);

// order GAME POSITION: an order change that moves the game to the position.
PublishPlan PlanOrder(const PublishContext& context, int nGameId, int nPosition);
