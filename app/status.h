// What the main window tells the user: the status line and error boxes.
#pragma once
#include <windows.h>

#include <string>

void SetStatus(HWND window, const char* text);
void SetStatus(HWND window, const std::string& text);
// The same for UTF-8 text (the texts the program builds with signs beyond ASCII), whatever
// the ANSI code page.
void SetStatusUtf8(HWND window, const std::string& text);

// "Error" box with an exclamation icon and an OK button.
void ShowErrorBox(HWND owner, const std::string& text);
