#pragma once

#include <QString>

#include <functional>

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
};
