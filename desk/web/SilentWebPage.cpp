/*
 * Answers script dialogs at once without showing anything; false counts as Cancel, so a script's
 * prompt() returns null.
 */
#include "desk/web/SilentWebPage.h"

CSilentWebPage::CSilentWebPage(QObject* pParent) : QWebEnginePage(pParent) {}

void CSilentWebPage::javaScriptAlert(const QUrl&, const QString&) {}

bool CSilentWebPage::javaScriptConfirm(const QUrl&, const QString&) {
    return false;
}

bool CSilentWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}
