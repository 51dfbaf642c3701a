#pragma once

#include "desk/settings/DeskSettings.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;

// The about dialog: the installed version and a link to the product site. A modeless window of
// its own, with no parent window; it deletes itself when closed. Several may be open at once.
//
// Controls carry object names for lookup: "close", "version", "link".
class CDialogAbout : public QDialog {
    Q_OBJECT

public:
    // strAppDir ends with "/"; a click on the link opens the product host's root page.
    CDialogAbout(const QString& strAppDir, const CDeskSettings& settings);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    QLabel* AddLabel(const QString& strText, const QRect& rcUnits);
    bool IsOnLink(const QPoint& ptClient) const;

    QImage m_imgBackground;
    QString m_strRootPage;
    QLabel* m_pLink;
};
