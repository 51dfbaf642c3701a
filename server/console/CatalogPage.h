#pragma once

#include "server/console/CatalogStatus.h"

#include <QString>

QString CatalogContent(const CatalogStatus& status);

// 已签名 and the like, as the page and the API say it.
QString SignatureText(SignatureState eState);
