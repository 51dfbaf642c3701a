#pragma once

#include "desk/web/WebPopupFunctions.h"

#include <QLibrary>
#include <QString>

// The web popups of the program, from a module loaded on the first popup: linking the browser
// engine into the program would load it, and its tens of megabytes, at every start. UI thread only.
class CWebPopupModule {
public:
    explicit CWebPopupModule(const QString& strPath);
    CWebPopupModule(const CWebPopupModule&) = delete;
    CWebPopupModule& operator=(const CWebPopupModule&) = delete;

    // As OpenWebPopup and ShowIntroPopup of WebPopups.h; nullptr also when the module is missing
    // or broken, which is logged once.
    QWidget* OpenWebPopup(int nType, const QString& strTitle, const QString& strUrl,
                          quint32 nEntryId, QObject* pOwner, const QString& strProductHost);
    QWidget* ShowIntroPopup(const QString& strTitle, const QString& strUrl,
                            const QString& strProductHost);

private:
    const CWebPopupFunctions* Functions();

    QLibrary m_library; // never unloaded: popups outlive any caller
    const CWebPopupFunctions* m_pFunctions = nullptr;
    bool m_bLoadTried = false;
};
