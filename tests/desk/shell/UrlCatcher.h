/*
 * Registers itself as Qt's handler for http and https while it exists and records the addresses in
 * the order they are opened. The handlers apply to the whole process, so use one instance at a
 * time.
 */
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Takes the place of the browser: every web address the program opens lands in m_urls.
class CUrlCatcher : public QObject {
    Q_OBJECT

public:
    CUrlCatcher() {
        // Qt calls the handler by this name, so Open must stay a slot taking a QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
    }
    ~CUrlCatcher() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    QStringList Opened() const {
        QStringList addresses;
        for (const QUrl& url : m_urls)
            addresses.append(url.toString());
        return addresses;
    }

public slots:
    void Open(const QUrl& url) { m_urls.append(url); }

private:
    QList<QUrl> m_urls;
};
