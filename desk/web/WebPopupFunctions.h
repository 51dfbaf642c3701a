#pragma once

#include <QString>

class QObject;
class QWidget;

// What the web popups module hands the program: OpenWebPopup and ShowIntroPopup (WebPopups.h).
struct CWebPopupFunctions {
    QWidget* (*pfnOpenWebPopup)(int nType, const QString& strTitle, const QString& strUrl,
                                quint32 nEntryId, QObject* pOwner, const QString& strProductHost);
    QWidget* (*pfnShowIntroPopup)(const QString& strTitle, const QString& strUrl,
                                  const QString& strProductHost);
};

// The module's file beside the programs, and the function it exports that gives the table.
inline constexpr char WEB_POPUP_MODULE_FILE[] = "jovra_web_popups.so";
inline constexpr char WEB_POPUP_FUNCTIONS_SYMBOL[] = "JovraWebPopupFunctions";
using WebPopupFunctionsGetter = const CWebPopupFunctions* (*)();
