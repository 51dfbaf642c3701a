#pragma once

// Control ids of the main window; buttons report their id as a command.
inline constexpr int IDC_MINIMIZE = 1000;
inline constexpr int IDC_CLOSE = 1001;
inline constexpr int IDC_TAB_MY = 1002;   // "我的Jovra"
inline constexpr int IDC_TAB_NET = 1003;  // "网络游戏"
inline constexpr int IDC_TAB_TOOL = 1004; // "通用工具"
inline constexpr int IDC_MANAGE = 1007;   // manage / return
inline constexpr int IDC_CAPTION = 1008;
inline constexpr int IDC_MAIN_MENU = 1019;
inline constexpr int IDC_FORUM = 1029;
inline constexpr int IDC_PAGE_1 = 1036; // pages 1 to 7: 1036 to 1042
inline constexpr int IDC_PAGE_7 = 1042;
inline constexpr int IDC_FIRST_PAGE = 1043;
inline constexpr int IDC_PREVIOUS_PAGE = 1044;
inline constexpr int IDC_NEXT_PAGE = 1045;
inline constexpr int IDC_LAST_PAGE = 1046;
inline constexpr int IDC_DELETE_ALL = 1047; // "一键删除"
inline constexpr int IDC_TUTORIAL = 1053;

// Commands that come from the keyboard and the menus.
inline constexpr int CMD_OK = 1;     // the keyboard's default button
inline constexpr int CMD_CANCEL = 2; // Escape and the system close
inline constexpr int CMD_PRODUCT_SITE = 1174;
inline constexpr int CMD_SETTINGS = 1175;
inline constexpr int CMD_CHECK_UPDATE = 1176;
inline constexpr int CMD_ABOUT_JOVRA = 1177;
inline constexpr int CMD_SHOW_HIDE = 32773;
inline constexpr int CMD_EXIT = 32775;
inline constexpr int CMD_ABOUT = 32776;
