#pragma once

#include "server/console/CatalogStatus.h"

#include <QString>

QString CatalogContent(const CatalogStatus& status);

// The published client and how far it is rolled out, as one sentence; the catalog has a client.
QString ClientRolloutText(const CatalogSnapshot& catalog);

// 签名有效 and the like, as the page says it.
QString SignatureText(SignatureState eState);
