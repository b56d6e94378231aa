// The system's folder picker, placed as the file dialogs are.
#pragma once
#include <windows.h>

#include <string>

// Shows the folder picker owned by owner, at its top-left corner, titled title, with the
// instruction above its tree, opening on initial (when it is a folder). Returns the folder
// chosen, or empty text when cancelled (or the choice is no folder of the file system).
std::wstring AskFolder(HWND owner, const std::wstring& title, const std::wstring& instruction,
                       const std::wstring& initial);
