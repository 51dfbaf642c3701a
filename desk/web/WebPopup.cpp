#include "desk/web/WebPopup.h"

#include "common/platform/DeskMessage.h"
#include "desk/skin/DeskMessages.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFont.h"
#include "desk/skin/SkinFrame.h"
#include "desk/web/HtmlCtrl.h"
#include "desk/web/LoadingPage.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int MINIMISE_PNG = 130;
constexpr int CLOSE_PNG = 131;
constexpr int ICON_PNG = 162;
// The title line runs from the top-left corner up to the buttons.
constexpr int TITLE_LEFT = 8;
constexpr int TITLE_TOP = 7;
constexpr int TITLE_HEIGHT = 16;

} // namespace

CWebPopup::CWebPopup(const CWebPopupLayout& layout, const CWebPopupRequest& request,
                     QWidget* pParent)
    : QDialog(pParent), m_nEntryId(request.m_nEntryId), m_pOwner(request.m_pOwner),
      m_imgBackground(LoadPngResource(layout.m_nBackgroundPng)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint);
    setWindowIcon(QIcon(QPixmap::fromImage(LoadPngResource(ICON_PNG))));
    setGeometry(QRect(QPoint(0, 0), layout.m_size));
    new CSkinFrame(this);

    auto* pTitle = new QLabel(this);
    pTitle->setObjectName(QStringLiteral("title"));
    pTitle->setTextFormat(Qt::PlainText);
    pTitle->setFont(SkinFont());
    QPalette palette = pTitle->palette();
    palette.setColor(QPalette::WindowText, layout.m_colorTitle);
    pTitle->setPalette(palette);
    pTitle->setGeometry(TITLE_LEFT, TITLE_TOP, layout.m_rcMinimise.left() - 2 * TITLE_LEFT,
                        TITLE_HEIGHT);
    // Clicks on the title line drag the window like the rest of the band.
    pTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!request.m_strTitle.isEmpty()) {
        pTitle->setText(request.m_strTitle);
        setWindowTitle(request.m_strTitle);
    }

    PngButton* pMinimise = AddButton(QStringLiteral("minimise"), MINIMISE_PNG, layout.m_rcMinimise);
    connect(pMinimise, &PngButton::clicked, this, &QWidget::showMinimized);
    PngButton* pClose = AddButton(QStringLiteral("close"), CLOSE_PNG, layout.m_rcClose);
    connect(pClose, &PngButton::clicked, this, &CWebPopup::OnCloseButton);

    m_pBrowser = new CHtmlCtrl(this);
    m_pBrowser->setGeometry(layout.m_rcBrowser);
    // The page would take Esc for itself, and hand it back only when it cares not; the popup
    // closes on it at once. The view's input widget exists once a page has loaded.
    connect(m_pBrowser, &QWebEngineView::loadFinished, this, [this] {
        if (QWidget* pInput = m_pBrowser->focusProxy())
            pInput->installEventFilter(this);
    });
    m_pBrowser->Navigate(
        LoadingPageUrl(request.m_strProductHost, RemoveHttpPrefixes(request.m_strTarget)));
}

PngButton* CWebPopup::AddButton(const QString& strName, int nPng, const QRect& rcPlace) {
    auto* pButton = new PngButton(this);
    pButton->setObjectName(strName);
    pButton->move(rcPlace.topLeft());
    SetButtonImage(LoadPngResource(nPng), *pButton);
    // Comes after the image is set, so that a size given in the layout has the last word: (970, 8,
    // 20, 20) forces 20 × 20, while (528, 8, 0, 0) is empty and only moves the button.
    if (!rcPlace.size().isEmpty())
        pButton->setGeometry(rcPlace);
    return pButton;
}

void CWebPopup::OnCloseButton() {
    // Sent before close(), while the popup is still whole. The owner is held weakly, so one
    // destroyed in the meantime reads as null here.
    SendDeskMessage(m_pOwner, WM_DESK_POPUPCLOSED, 0, m_nEntryId);
    close();
}

bool CWebPopup::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) {
        reject();
        // Swallows the key, so the page never sees it.
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

// The image is drawn unscaled, so it must be as large as the layout's size to cover the window.
void CWebPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_imgBackground);
}
