/*
 * Exports, under an unmangled name, a static table that stays valid after the call.
 */
#include "desk/web/WebPopupFunctions.h"
#include "desk/web/WebPopups.h"

extern "C" Q_DECL_EXPORT const CWebPopupFunctions* JovraWebPopupFunctions() {
    static constexpr CWebPopupFunctions functions{&OpenWebPopup, &ShowIntroPopup};
    return &functions;
}
