#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>

class CHtmlCtrl;
class PngButton;

// What the opener gives a web popup.
struct CWebPopupRequest {
    QString m_strTitle;         // the title line and the window title; empty leaves both blank
    QString m_strTarget;        // the page to show, through the product's loading page
    quint32 m_nEntryId = 0;     // the catalog entry; 0 when none
    QPointer<QObject> m_pOwner; // told when the close button is used; may be none
    QString m_strProductHost;   // base address of the loading page
};

// Where a popup class puts things over its background.
struct CWebPopupLayout {
    QSize m_size;
    int m_nBackgroundPng;
    QRect m_rcBrowser;
    // An empty size keeps the button at its image's size.
    QRect m_rcMinimise;
    QRect m_rcClose;
    QColor m_colorTitle;
};

// A skinned, modeless web popup in the top-left corner of the screen, showing its target through
// the loading page. The close button tells the owner (WM_DESK_POPUPCLOSED, lParam the entry id);
// Esc and closing the window tell nobody. It deletes itself when closed.
//
// Children carry object names for lookup: "title", "minimise", "close", "browser".
class CWebPopup : public QDialog {
    Q_OBJECT

public:
    CHtmlCtrl* Browser() const { return m_pBrowser; }

protected:
    CWebPopup(const CWebPopupLayout& layout, const CWebPopupRequest& request, QWidget* pParent);

    void paintEvent(QPaintEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    PngButton* AddButton(const QString& strName, int nPng, const QRect& rcPlace);
    void OnCloseButton();

    const quint32 m_nEntryId;
    const QPointer<QObject> m_pOwner;
    const QImage m_imgBackground;
    CHtmlCtrl* m_pBrowser;
};
