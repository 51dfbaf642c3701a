#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

// The upgrade report: title, the upgrade sentence and a thank-you over the skin, centred on the
// screen. Both of its buttons close it.
//
// Buttons carry object names for lookup: "close", "ok".
class CDlgUpInfo : public QDialog {
    Q_OBJECT

public:
    explicit CDlgUpInfo(QWidget* pParent = nullptr);

    void SetMessage(const QString& strMessage);
    const QString& Message() const { return m_strMessage; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QImage m_imgBackground;
    QString m_strMessage;
};
