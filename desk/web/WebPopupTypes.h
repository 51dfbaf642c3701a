#pragma once

// Entry types that open a web popup.
inline constexpr int SMALL_WEB_POPUP_TYPE = 188;
inline constexpr int LARGE_WEB_POPUP_TYPE = 190;
