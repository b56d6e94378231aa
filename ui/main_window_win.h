// The main window: creation, its one message handler, and the commands it carries out.
#pragma once
#include <windows.h>

#include <string>

// Creates the hidden main window with all its controls (client area 400 x 272).
HWND CreateMainWindow();

// The main window's one handler; returns 0 for every message.
INT_PTR MainProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Commands (ui/commands_win.cpp).
void OnThresholdScroll(HWND window, HWND slider);
void OnThresholdLabel(HWND window);
void OnSaveCommand(HWND window); // one picture, or the batch run with several names
void OnSaveOne(HWND window);
void OnMainDestroy(HWND window);

// Threshold held by the slider of the window that holds the views.
int ReadThreshold(HWND window);
void SetStatus(HWND window, const char* text);
void SetStatus(HWND window, const std::string& text);

// "Error" box with an exclamation icon and an OK button.
void ShowErrorBox(HWND owner, const std::string& text);
