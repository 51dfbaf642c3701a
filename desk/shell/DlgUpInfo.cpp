/*
 * Shows the upgrade sentence on a picture, with the texts painted straight onto it and the two
 * buttons as child widgets. SetMessage stores the sentence and paintEvent draws it, after the
 * background so that it stays on top.
 */
#include "desk/shell/DlgUpInfo.h"

#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFont.h"
#include "desk/skin/SkinFrame.h"

#include <QPainter>
#include <QScreen>

namespace {

constexpr int UPINFO_BACKGROUND_PNG = 166;
constexpr int UPINFO_CLOSE_PNG = 131;
constexpr int UPINFO_OK_PNG = 152;

// Each is built from two corner points that both belong to the rectangle: MESSAGE_RECT is 300 wide
// (30 to 329) and 30 high (110 to 139).
const QRect TITLE_RECT(QPoint(38, 10), QPoint(199, 24));
const QRect MESSAGE_RECT(QPoint(30, 110), QPoint(329, 139));
const QRect THANKS_RECT(QPoint(30, 130), QPoint(329, 199));

} // namespace

CDlgUpInfo::CDlgUpInfo(QWidget* pParent)
    : QDialog(pParent), m_imgBackground(LoadPngResource(UPINFO_BACKGROUND_PNG)) {
    setGeometry(0, 0, 360, 200);
    // Needs the size set above. rect().center() is (179, 99), so on a free area of 1920 x 1080 at
    // the origin the window lands at (780, 440).
    move(screen()->availableGeometry().center() - rect().center());
    new CSkinFrame(this);

    const struct {
        const char* pszName;
        int nImage;
        QRect rcPlace;
    } buttons[] = {
        {"close", UPINFO_CLOSE_PNG, QRect(335, 8, 20, 20)},
        {"ok", UPINFO_OK_PNG, QRect(280, 165, 100, 20)},
    };
    for (const auto& place : buttons) {
        auto* pButton = new PngButton(this);
        pButton->setObjectName(QString::fromLatin1(place.pszName));
        SetButtonImage(LoadPngResource(place.nImage), *pButton);
        pButton->setGeometry(place.rcPlace);
        connect(pButton, &PngButton::clicked, this, &QDialog::reject);
    }
}

// The repaint is only requested, so the sentence may be set before or after the window is shown.
void CDlgUpInfo::SetMessage(const QString& strMessage) {
    m_strMessage = strMessage;
    update();
}

void CDlgUpInfo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_imgBackground);

    painter.setFont(SkinFont());
    painter.setPen(QColor(250, 250, 250));
    painter.drawText(TITLE_RECT, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QStringLiteral("Jovra升级报告"));
    painter.setPen(Qt::black);
    painter.drawText(MESSAGE_RECT, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     m_strMessage);
    painter.drawText(THANKS_RECT, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("感谢您的使用！"));
}
