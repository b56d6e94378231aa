// What the main window tells the user: the status line, error boxes, and the threshold
// its slider holds.
#pragma once
#include <windows.h>

#include <string>

// Threshold held by the slider of the window that holds the views.
int ReadThreshold(HWND window);

// Moves the slider to a threshold, and its label (where the window has one) with it.
void SetThreshold(HWND window, int threshold);

void SetStatus(HWND window, const char* text);
void SetStatus(HWND window, const std::string& text);

// "Error" box with an exclamation icon and an OK button.
void ShowErrorBox(HWND owner, const std::string& text);
