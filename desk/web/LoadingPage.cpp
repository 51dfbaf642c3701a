/*
 * Builds popup addresses: for the target "a.com/x?b=1#c" the loading page's query becomes
 * "q=a.com/x?b=1", cut at the first "#".
 */
#include "desk/web/LoadingPage.h"

QString RemoveHttpPrefixes(const QString& strTarget) {
    QString strClean = strTarget;
    return strClean.remove(QStringLiteral("http://"));
}

QUrl LoadingPageUrl(const QString& strProductHost, const QString& strTarget) {
    QUrl url(strProductHost + QStringLiteral("/load/LoadingPage.htm"));
    url.setQuery(QStringLiteral("q=") + strTarget.section(u'#', 0, 0), QUrl::TolerantMode);
    return url;
}
