#pragma once

#include <QString>

// `client halt` as the server does it itself: under the publishing lock, client.json marked halted
// with the reason. strReport says what changed, or what failed.
bool HaltClientRollout(const QString& strCatalogDir, const QString& strReason, QString& strReport);
