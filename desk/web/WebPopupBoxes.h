#pragma once

#include "desk/web/WebPopup.h"

// The small web popup, 575 × 438, opened for entries of type 188 and for introduction pages.
class CDiaBox : public CWebPopup {
    Q_OBJECT

public:
    explicit CDiaBox(const CWebPopupRequest& request, QWidget* pParent = nullptr);
};

// The large web popup, 1017 × 730, opened for entries of type 190.
class CDialogBigBox : public CWebPopup {
    Q_OBJECT

public:
    explicit CDialogBigBox(const CWebPopupRequest& request, QWidget* pParent = nullptr);
};
