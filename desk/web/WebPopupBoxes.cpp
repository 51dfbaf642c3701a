#include "desk/web/WebPopupBoxes.h"

namespace {

// The small box's buttons sit where the large one's do, measured from the right edge, at the size
// of their images.
const CWebPopupLayout DIA_BOX_LAYOUT{
    .m_size = QSize(575, 438),
    .m_nBackgroundPng = 148,
    .m_rcBrowser = QRect(2, 30, 570, 400),
    .m_rcMinimise = QRect(528, 8, 0, 0),
    .m_rcClose = QRect(548, 8, 0, 0),
    .m_colorTitle = QColor(255, 255, 255),
};

const CWebPopupLayout DIALOG_BIG_BOX_LAYOUT{
    .m_size = QSize(1017, 730),
    .m_nBackgroundPng = 165,
    .m_rcBrowser = QRect(2, 30, 1012, 693),
    .m_rcMinimise = QRect(970, 8, 20, 20),
    .m_rcClose = QRect(990, 8, 20, 20),
    .m_colorTitle = QColor(250, 250, 250),
};

} // namespace

CDiaBox::CDiaBox(const CWebPopupRequest& request, QWidget* pParent)
    : CWebPopup(DIA_BOX_LAYOUT, request, pParent) {}

CDialogBigBox::CDialogBigBox(const CWebPopupRequest& request, QWidget* pParent)
    : CWebPopup(DIALOG_BIG_BOX_LAYOUT, request, pParent) {}
