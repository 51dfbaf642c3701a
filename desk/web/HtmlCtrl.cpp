#include "desk/web/HtmlCtrl.h"

#include "desk/web/SilentWebPage.h"

#include <QWebEngineSettings>

#include <malloc.h>

CHtmlCtrl::CHtmlCtrl(QWidget* pParent) : QWebEngineView(pParent) {
    setObjectName(QStringLiteral("browser"));
    setPage(new CSilentWebPage(this));
    settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // Pages are rendered in other processes; this hands back what the browser's host side freed.
    connect(this, &QWebEngineView::loadFinished, this, [] { malloc_trim(0); });
    show();
}

void CHtmlCtrl::Navigate(const QUrl& url) {
    load(url);
}
