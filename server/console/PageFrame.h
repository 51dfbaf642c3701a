#pragma once

#include <QByteArray>
#include <QString>

// The console's pages by path, in the order of the navigation.
enum class ConsolePage { Overview, Versions, Tools, Feedback, Catalog };

// A whole page: the navigation, the signed-in user with the logout form, and content (HTML
// already escaped where it holds text from the store).
QByteArray FramedPage(ConsolePage ePage, const QString& strUser, const QByteArray& csrfToken,
                      const QString& strContent);

// The login page; strError, when set, says why the last attempt failed.
QByteArray LoginPage(const QByteArray& csrfToken, const QString& strError);

// A hidden form field with the token.
QString CsrfField(const QByteArray& csrfToken);
