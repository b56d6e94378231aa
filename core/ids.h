// Identifiers of the main window's controls and the program's private messages.
#pragma once
// The system headers name a cursor IDC_HELP; here it is the help button. Include this
// header after them (a later system header would bring the cursor's name back, which
// every use of the button's id then refuses to compile).
#ifdef IDC_HELP
#undef IDC_HELP
#endif

constexpr int IDC_COPY = 998;
constexpr int IDC_PASTE = 999;
constexpr int IDC_LOAD = 1000;
constexpr int IDC_THRESHOLD = 1001;
constexpr int IDC_THRESHOLD_LABEL = 1002;
constexpr int IDC_SAVE = 1003;
constexpr int IDC_HELP = 1004;
constexpr int IDC_STATUS = 1005;
constexpr int IDC_SOURCE_CAPTION = 1500;
constexpr int IDC_RESULT_CAPTION = 1501;
constexpr int IDC_SOURCE_VIEW = 2000;
constexpr int IDC_RESULT_VIEW = 2001;

// Commands of the result's context menu (and of their keys).
constexpr int IDM_DITHER_NONE = 1100;
constexpr int IDM_DITHER_FLOYD_STEINBERG = 1101;
constexpr int IDM_DITHER_ATKINSON = 1102;
constexpr int IDM_DITHER_ORDERED = 1103;
constexpr int IDM_INVERT = 1104;
constexpr int IDM_AUTO_THRESHOLD = 1105;
// The views' zoom (keys, and the context menu's Zoom items).
constexpr int IDM_ZOOM_IN = 1150;
constexpr int IDM_ZOOM_OUT = 1151;
constexpr int IDM_ZOOM_RESET = 1152;
// Opens the tone dialog (brightness, contrast and gamma).
constexpr int IDM_TONE = 1230;

// The picture's preparation: the context menu's Size and Rotate and flip items, Ctrl+R.
constexpr int IDM_SIZE_OWN = 1200;
constexpr int IDM_SIZE_128X64 = 1201;
constexpr int IDM_SIZE_128X32 = 1202;
constexpr int IDM_SIZE_296X128 = 1203;
constexpr int IDM_SIZE_250X122 = 1204;
constexpr int IDM_SIZE_400X300 = 1205;
constexpr int IDM_SIZE_384_WIDE = 1206;
constexpr int IDM_SIZE_OTHER = 1207;
constexpr int IDM_ROTATE_CLOCKWISE = 1210;
constexpr int IDM_ROTATE_0 = 1211;
constexpr int IDM_ROTATE_90 = 1212;
constexpr int IDM_ROTATE_180 = 1213;
constexpr int IDM_ROTATE_270 = 1214;
constexpr int IDM_FLIP_NONE = 1215;
constexpr int IDM_FLIP_HORIZONTAL = 1216;
constexpr int IDM_FLIP_VERTICAL = 1217;
constexpr int IDM_FLIP_BOTH = 1218;
// The size dialog's fields.
constexpr int IDC_SIZE_WIDTH = 1220;
constexpr int IDC_SIZE_HEIGHT = 1221;
constexpr int IDC_SIZE_FIT = 1222;
constexpr int IDC_SIZE_BACKGROUND = 1223;

// The batch's output menu: a save type each (IDM_BATCH_TYPE + its index), beside each
// source, into a folder; and the key that opens the menu.
constexpr int IDM_BATCH_TYPE = 1300;
constexpr int IDM_BATCH_BESIDE = 1320;
constexpr int IDM_BATCH_FOLDER = 1321;
constexpr int IDM_BATCH_OUTPUT_MENU = 1322;

// Posted to the main window with wParam = lParam = 0.
constexpr unsigned WM_LOAD_FILE = 1524;
constexpr unsigned WM_BATCH_FILES = 1526;
constexpr unsigned WM_PASTE_IMAGE = 1527;
