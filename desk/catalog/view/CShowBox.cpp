#include "desk/catalog/view/CShowBox.h"

#include "common/platform/ShellOpen.h"
#include "desk/catalog/ProgramPath.h"
#include "desk/catalog/view/TileMenu.h"
#include "desk/catalog/view/TileShape.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFont.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>

namespace {

constexpr int DELETE_IMAGE = 137;
constexpr int FRAME_IMAGE = 140;
constexpr int FRAME_SIZE = 44;
const QRect DELETE_BUTTON_RECT(44, 3, 24, 24);
const QSize INITIAL_SIZE(43, 43);
const QPoint FRAME_POS(16, 8);
// Six pixels in from the frame's corner at (16, 8), which leaves 32 by 32 pixels within the
// frame's 44.
const QPoint ICON_POS(22, 14);
// Built from two corner points, both included: 75 pixels wide and 14 high.
const QRect TITLE_RECT(QPoint(2, 56), QPoint(76, 69));
const QColor TILE_BACKGROUND(26, 119, 188);
const QColor TITLE_COLOUR(250, 250, 250);
constexpr int TOOLTIP_MAX_WIDTH = 150;

// Tooltips have no maximum width of their own: a longer text is wrapped at that width.
QString ToolTipText(const QString& strInfo, const QFontMetrics& metrics) {
    if (strInfo.isEmpty())
        return strInfo;
    // A tooltip takes any text that looks like markup as rich text; the INFO comes from the
    // server.
    if (metrics.horizontalAdvance(strInfo) <= TOOLTIP_MAX_WIDTH)
        return Qt::convertFromPlainText(strInfo, Qt::WhiteSpaceNoWrap);
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(TOOLTIP_MAX_WIDTH)
        .arg(strInfo.toHtmlEscaped());
}

// Every tile shows the same two skin strips: decoded once and shared, since a catalog makes
// thousands of tiles and QImage copies share their pixels.
const QImage& SharedSkinImage(int nId) {
    // Both images are decoded on the first call, whichever is asked for, and live until the
    // program ends.
    static const QImage frame = LoadPngResource(FRAME_IMAGE);
    static const QImage deleteButton = LoadPngResource(DELETE_IMAGE);
    return nId == FRAME_IMAGE ? frame : deleteButton;
}

} // namespace

CShowBox::CShowBox(const CTileRecord& record, const CTileContext& context, QWidget* pView)
    : QWidget(pView), CTileRecord(record), m_context(context) {}

CShowBox* CShowBox::CreateTile(const CTileRecord& record, const CTileContext& context,
                               QWidget* pView) {
    auto* pTile = new CShowBox(record, context, pView);
    pTile->InitTile();
    return pTile;
}

void CShowBox::InitTile() {
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a mouse button is held, and the tile would
    // not light up under the pointer.
    setMouseTracking(true);
    // A starting size only; the title lies below it and shows once the view has given the tile its
    // full cell.
    setGeometry(QRect(m_ptPosition, INITIAL_SIZE));

    m_bHover = false;
    m_imgFrame = SharedSkinImage(FRAME_IMAGE);
}

bool CShowBox::event(QEvent* pEvent) {
    // Measuring the text takes time, and a catalog makes thousands of tiles that are never
    // hovered: the tooltip is made when it is first asked for.
    if (pEvent->type() == QEvent::ToolTip && toolTip().isEmpty())
        setToolTip(ToolTipText(m_strInfo, fontMetrics()));
    // The base class shows whatever toolTip() holds, so the text has to be set before this call.
    return QWidget::event(pEvent);
}

void CShowBox::OnCommand(int nId) {
    const CHandlerDepth::CScope scope(m_handlers);
    switch (nId) {
    case TILE_CMD_RUN:
        if (m_bRunnable)
            emit RunRequested(m_tool);
        break;
    case TILE_CMD_OPEN_FOLDER:
        OpenEntryFolder();
        break;
    case TILE_CMD_DELETE:
    case TILE_DELETE_BUTTON:
        emit DeleteRequested(m_nId);
        break;
    case TILE_CMD_INTRO:
        ShowEntryIntro();
        break;
    case TILE_CMD_SET_PROGRAM:
        emit ProgramPathRequested(m_tool);
        break;
    case TILE_CMD_FEEDBACK:
        emit FeedbackRequested(FeedbackSubject());
        break;
    default:
        break;
    }
}

void CShowBox::Retire() {
    if (m_pMenu)
        m_pMenu->close();
    m_handlers.Retire();
}

void CShowBox::OpenEntryFolder() {
    if (!m_tool.m_strDir.isEmpty()) {
        ShellOpen(m_tool.m_strDir);
        return;
    }
    // An entry without a folder of its own falls back to the folder of its game's program, looked
    // up at each call.
    const QString strFolder = ProgramFolder(
        ReadProgramPath(m_context.m_strAppDir, m_tool.m_nGameId, QStringLiteral("NULL")));
    if (!strFolder.isEmpty())
        ShellOpen(strFolder);
}

void CShowBox::ShowEntryIntro() {
    if (m_context.m_fnShowWebPopup)
        m_context.m_fnShowWebPopup(window(), m_strTitle,
                                   EntryIntroAddress(m_context.m_strDownloadHost, m_nId));
}

void CShowBox::SetShowDelete(bool bShow) {
    m_bShowDelete = bShow;
    // Made when first shown: most tiles never show it.
    if (!m_pDeleteButton && bShow) {
        // As a child of the tile, the button is deleted together with it. Hiding a button that was
        // never shown creates nothing.
        m_pDeleteButton = new PngButton(this);
        SetButtonImage(SharedSkinImage(DELETE_IMAGE), *m_pDeleteButton);
        m_pDeleteButton->setGeometry(DELETE_BUTTON_RECT);
        connect(m_pDeleteButton, &PngButton::clicked, this,
                [this] { OnCommand(TILE_DELETE_BUTTON); });
    }
    if (m_pDeleteButton)
        m_pDeleteButton->setVisible(bShow);
}

CFeedbackSubject CShowBox::FeedbackSubject() const {
    // A game tile reports game 0 with its own id; a tool tile reports its game's id with the
    // entry's.
    return {m_bRunnable ? m_tool.m_nGameId : 0, m_nId};
}

void CShowBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TILE_BACKGROUND);
    const QRect rcFrame(m_bHover ? FRAME_SIZE : 0, 0, FRAME_SIZE, FRAME_SIZE);
    painter.drawImage(QRect(FRAME_POS, rcFrame.size()), m_imgFrame, PixelRect(m_imgFrame, rcFrame));

    if (const QImage& icon = m_icon.Image(m_strIconPath); !icon.isNull())
        painter.drawImage(ICON_POS, icon);

    painter.setFont(SkinFont());
    painter.setPen(TITLE_COLOUR);
    painter.drawText(TITLE_RECT, Qt::AlignCenter | Qt::TextSingleLine, m_strTitle);
}

void CShowBox::resizeEvent(QResizeEvent* pEvent) {
    // The mask is cut for one size, so it is made again whenever the size changes.
    setMask(TileOutline(size()));
    update();
    QWidget::resizeEvent(pEvent);
}

void CShowBox::mouseMoveEvent(QMouseEvent* pEvent) {
    // Only the first move after entering repaints; later moves change nothing visible.
    if (!m_bHover) {
        m_bHover = true;
        update();
    }
    QWidget::mouseMoveEvent(pEvent);
}

void CShowBox::leaveEvent(QEvent* pEvent) {
    m_bHover = false;
    update();
    QWidget::leaveEvent(pEvent);
}

void CShowBox::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    const CHandlerDepth::CScope scope(m_handlers);
    emit Selected(m_nId);
    if (m_bRunnable)
        emit RunRequested(m_tool);
    else
        emit OpenGameRequested(m_nId);
    QWidget::mouseDoubleClickEvent(pEvent);
}

void CShowBox::contextMenuEvent(QContextMenuEvent* pEvent) {
    const QList<CTileMenuItem> items = TileMenuItems(m_bRunnable, m_nId, m_tool.m_nType);
    if (items.isEmpty())
        return;
    const CHandlerDepth::CScope scope(m_handlers);
    QMenu menu(this);
    m_pMenu = &menu;
    for (const CTileMenuItem& item : items)
        menu.addAction(item.m_strText)->setData(item.m_nCommand);
    const QAction* pChosen = menu.exec(pEvent->globalPos());
    if (pChosen && !m_handlers.IsRetired())
        OnCommand(pChosen->data().toInt());
}
