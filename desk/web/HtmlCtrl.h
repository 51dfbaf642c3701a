#pragma once

#include <QWebEngineView>

// The browser a web popup hosts as a child control: silent, without scroll bars, and giving
// memory back after every finished page.
class CHtmlCtrl : public QWebEngineView {
    Q_OBJECT

public:
    // A visible child of pParent, which places it.
    explicit CHtmlCtrl(QWidget* pParent);

    void Navigate(const QUrl& url);
};
