#pragma once

#include <QString>
#include <QUrl>

// The popup's target with every "http://" taken out, wherever it stands.
QString RemoveHttpPrefixes(const QString& strTarget);

// The product host's loading page with the target as the raw value of q: its "?", "&" and "="
// pass as they are, for the loading page reads everything after "q=". A fragment cannot reach the
// page (no browser sends one) and escaping its "#" would change the address, so it is left off.
QUrl LoadingPageUrl(const QString& strProductHost, const QString& strTarget);
