#pragma once

#include "desk/catalog/CGameTool.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class UserPrompts;

// What the tiles of the desktop share, given by the main window through the views.
struct CTileContext {
    QString m_strAppDir; // the program directory, ending with "/"
    UserPrompts* m_pPrompts = nullptr;
    QString m_strDownloadHost; // base address of the download-page host
    // Opens the small web popup with a caption and an address; empty: nothing opens.
    std::function<void(QWidget* pOwner, const QString& strCaption, const QString& strUrl)>
        m_fnShowWebPopup;
    // The entries of a game whose record in the view holds none yet; empty: such a game opens
    // with no entries.
    std::function<std::shared_ptr<CGameToolList>(int nGameId)> m_fnGameEntries;
};
