#pragma once

// Control ids of the three tab views. The My list's view takes an id of its own, so that a lookup
// of 1008 always finds the caption label.
inline constexpr int IDC_NET_VIEW = 1005;
inline constexpr int IDC_MY_VIEW = 1010;
inline constexpr int IDC_TOOL_VIEW = 1009;

// Strips of the manage / return button.
inline constexpr int MANAGE_IMAGE = 138;
inline constexpr int RETURN_IMAGE = 139;

// The page button that marks page nPage. The buttons reach page 7; any other page marks button 1.
int HighlightedPageButton(int nPage);
