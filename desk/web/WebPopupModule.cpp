/*
 * Forwards both popup calls to a table of functions that a shared library hands out. Each call
 * asks Functions() for the table; the first one loads the library, and later ones reuse the
 * outcome, even a failed one, so a failure lasts as long as this object.
 */
#include "desk/web/WebPopupModule.h"

#include <QtGlobal>

CWebPopupModule::CWebPopupModule(const QString& strPath) : m_library(strPath) {}

QWidget* CWebPopupModule::OpenWebPopup(int nType, const QString& strTitle, const QString& strUrl,
                                       quint32 nEntryId, QObject* pOwner,
                                       const QString& strProductHost) {
    const CWebPopupFunctions* pFunctions = Functions();
    return pFunctions ? pFunctions->pfnOpenWebPopup(nType, strTitle, strUrl, nEntryId, pOwner,
                                                    strProductHost)
                      : nullptr;
}

QWidget* CWebPopupModule::ShowIntroPopup(const QString& strTitle, const QString& strUrl,
                                         const QString& strProductHost) {
    const CWebPopupFunctions* pFunctions = Functions();
    return pFunctions ? pFunctions->pfnShowIntroPopup(strTitle, strUrl, strProductHost) : nullptr;
}

const CWebPopupFunctions* CWebPopupModule::Functions() {
    if (m_bLoadTried)
        return m_pFunctions;
    // Set before the attempt, so that a failure is neither retried nor logged again.
    m_bLoadTried = true;
    // resolve() loads the library if needed and gives null when the file or the symbol is missing,
    // so one test covers both.
    const auto fnGetter =
        reinterpret_cast<WebPopupFunctionsGetter>(m_library.resolve(WEB_POPUP_FUNCTIONS_SYMBOL));
    if (fnGetter)
        m_pFunctions = fnGetter();
    if (!m_pFunctions)
        qWarning("web popups unavailable: %s", qUtf8Printable(m_library.errorString()));
    return m_pFunctions;
}
