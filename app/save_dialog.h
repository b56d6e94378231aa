// The save dialog of a single result.
#pragma once
#include <windows.h>

#include <string>

// The save dialog for a 1-bpp bitmap, opening on the full path of the proposed name.
// Returns the chosen path in the ANSI code page, or empty text when cancelled.
std::string AskSaveName(HWND owner, const std::string& proposal);
