#pragma once

#include <QWebEnginePage>

// A page whose scripts can raise no dialogs: alerts vanish, confirmations are declined and
// prompts get no answer, so a page never stops to wait for the user.
class CSilentWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit CSilentWebPage(QObject* pParent);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& strMessage) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& strMessage) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& strMessage,
                          const QString& strDefault, QString* pstrResult) override;
};
