// The common file dialogs the program shows.
#pragma once
#include <windows.h>

#include <string>

// Hook of both dialogs: places the dialog at its owner's top-left corner, in front.
UINT_PTR CALLBACK PlaceAtOwnerHook(HWND child, UINT msg, WPARAM wp, LPARAM lp);

// The save dialog for a 1-bpp bitmap, opening on the proposed name. Returns the chosen
// path in the ANSI code page, or empty text when cancelled.
std::string AskSaveName(HWND owner, const std::string& proposal);
