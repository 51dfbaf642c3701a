#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <span>

// One button of the main window: its strip, its rectangle in client pixels and how it starts.
struct CMainButtonPlace {
    int m_nId;
    int m_nImage;
    QRect m_rcPlace;
    bool m_bToggle;
    bool m_bHidden;
    const char16_t* m_pszToolTip; // null: the button shows no tooltip
};

// The 21 buttons in the order the layout step places them.
std::span<const CMainButtonPlace> MainButtonPlaces();

inline constexpr QSize MAIN_WINDOW_SIZE(310, 528);
inline constexpr int MAIN_BACKGROUND_IMAGE = 129;
inline constexpr int MAIN_MARKER_IMAGE = 174;
inline constexpr QPoint MAIN_MARKER_POS(12, 78);
inline constexpr QRect MAIN_CAPTION_RECT(30, 78, 120, 16);
inline constexpr int APP_ICON_IMAGE = 162;
