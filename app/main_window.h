// The main window: creation and its one message handler.
#pragma once
#include <windows.h>

// Creates the hidden main window with all its controls (client area 400 x 272 at 96 DPI,
// scaled to the DPI it is created at).
HWND CreateMainWindow();

// The main window's one handler; returns 0 for every message.
INT_PTR MainProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
