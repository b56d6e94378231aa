// The console run: one picture converted and saved, one line of outcome.
#pragma once
#include <windows.h>

#include <string>

// WM_CONSOLE_RUN: converts name 1 by the threshold of name 2 into name 3 (or the default
// name), writes one outcome text and ends the main window with 0, 1 or 2.
void OnConsoleRun(HWND window);

// Writes text to the console (as UTF-16 on a real console, as bytes when redirected).
// Returns ConsoleCreated.
bool ConsoleWrite(const std::string& text);
