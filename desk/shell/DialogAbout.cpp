#include "desk/shell/DialogAbout.h"

#include "common/ini/ProfileFunctions.h"
#include "common/platform/ShellOpen.h"
#include "desk/settings/UserConfig.h"
#include "desk/shell/WebPages.h"
#include "desk/skin/DialogUnits.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFont.h"
#include "desk/skin/SkinFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int BACKGROUND_PNG = 166;
constexpr int CLOSE_PNG = 131;

} // namespace

CDialogAbout::CDialogAbout(const QString& strAppDir, const CDeskSettings& settings)
    : m_imgBackground(LoadPngResource(BACKGROUND_PNG)), m_strRootPage(ProductRootPage(settings)) {
    // Closing deletes the object, so it must be created with new, and a caller's plain pointer is
    // dangling after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setFont(SkinFont(SKIN_SMALL_TEXT_PIXELS));
    // Child labels inherit this palette, which is what makes their text blue.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(palette);
    // The labels let the pointer through, so the dialog itself picks the cursor over the link.
    setMouseTracking(true);

    // Not centred: the dialog opens in the top-left corner of the screen.
    setGeometry(0, 0, 360, 200);
    new CSkinFrame(this);

    auto* pClose = new PngButton(this);
    pClose->setObjectName(QStringLiteral("close"));
    pClose->setGeometry(MapDialogRect(QRect(225, 2, 12, 14)));
    SetButtonImage(LoadPngResource(CLOSE_PNG), *pClose);
    connect(pClose, &PngButton::clicked, this, &QDialog::close);

    AddLabel(QStringLiteral("当前版本: "), QRect(73, 75, 38, 8));
    // Read once, so an open dialog keeps the version it started with; a missing key leaves the
    // label empty.
    const QString strVersion = ReadProfileString(UserConfigPath(strAppDir),
                                                 USERCFG_SECTION_JOVRAVER, USERCFG_KEY_VERSION, {});
    AddLabel(strVersion, QRect(119, 75, 70, 8))->setObjectName(QStringLiteral("version"));
    AddLabel(QStringLiteral("Jovra游戏桌面"), QRect(74, 90, 79, 8));
    m_pLink = AddLabel(ProductSitePage(settings), QRect(74, 105, 96, 8));
    m_pLink->setObjectName(QStringLiteral("link"));
}

QLabel* CDialogAbout::AddLabel(const QString& strText, const QRect& rcUnits) {
    auto* pLabel = new QLabel(strText, this);
    // The version shown is the one the server announced.
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLabel->setGeometry(MapDialogRect(rcUnits));
    pLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    return pLabel;
}

bool CDialogAbout::IsOnLink(const QPoint& ptClient) const {
    // A child's geometry is in its parent's coordinates, as is the event position, so no mapping
    // is needed. The whole label rectangle counts as the link, including space beside the text.
    return m_pLink->geometry().contains(ptClient);
}

void CDialogAbout::mouseMoveEvent(QMouseEvent* pEvent) {
    setCursor(IsOnLink(pEvent->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QDialog::mouseMoveEvent(pEvent);
}

void CDialogAbout::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        const bool bOnLink = IsOnLink(pEvent->position().toPoint());
        // Set here as well, because a press can come without a mouse move before it.
        setCursor(bOnLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (bOnLink)
            ShellOpen(m_strRootPage);
    }
    QDialog::mousePressEvent(pEvent);
}

void CDialogAbout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_imgBackground);
}
