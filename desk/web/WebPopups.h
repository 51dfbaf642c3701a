#pragma once

#include "desk/web/WebPopupTypes.h"

#include <QString>

class QObject;
class QWidget;

// Opens and shows a top-level web popup for a catalog entry: CDiaBox for 188, CDialogBigBox for
// 190; any other type opens nothing and gives nullptr. The popup deletes itself when closed; the
// caller records it as open, and as closed when it is destroyed.
QWidget* OpenWebPopup(int nType, const QString& strTitle, const QString& strUrl, quint32 nEntryId,
                      QObject* pOwner, const QString& strProductHost);

// Opens and shows a small web popup for a tool's introduction page; it belongs to no entry and
// tells nobody when it closes.
QWidget* ShowIntroPopup(const QString& strTitle, const QString& strUrl,
                        const QString& strProductHost);
