#include "desk/web/WebPopups.h"

#include "common/platform/gui/NativeWindowEnd.h"
#include "desk/web/WebPopupBoxes.h"

namespace {

QWidget* Show(CWebPopup* pPopup) {
    pPopup->show();
    // Gone from the screen, it ends as a closed popup does.
    WhenNativeWindowDestroyed(pPopup, [pPopup] { pPopup->deleteLater(); });
    return pPopup;
}

} // namespace

QWidget* OpenWebPopup(int nType, const QString& strTitle, const QString& strUrl, quint32 nEntryId,
                      QObject* pOwner, const QString& strProductHost) {
    // Filled by position: three of the fields are strings, so swapping two of them would still
    // compile.
    const CWebPopupRequest request{strTitle, strUrl, nEntryId, pOwner, strProductHost};
    if (nType == SMALL_WEB_POPUP_TYPE)
        return Show(new CDiaBox(request));
    if (nType == LARGE_WEB_POPUP_TYPE)
        return Show(new CDialogBigBox(request));
    return nullptr;
}

QWidget* ShowIntroPopup(const QString& strTitle, const QString& strUrl,
                        const QString& strProductHost) {
    return Show(new CDiaBox({strTitle, strUrl, 0, nullptr, strProductHost}));
}
