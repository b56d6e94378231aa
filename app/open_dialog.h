// The open-picture dialog and the Load command.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

constexpr INT_PTR kOpenCancelled = 65535;

// The filter text: 23 pairs of description and patterns, each ended by a zero character,
// the whole ended by one more.
std::wstring PictureFilterText();

// 65535 when cancelled; 0 when the chosen file does not decode (FileList unchanged);
// otherwise the decoded picture (the caller's), with FileList set to the chosen path.
INT_PTR OpenPictureDialog(HWND owner);

// IDC_LOAD: asks for a picture and has it loaded through WM_LOAD_FILE.
void OnLoadCommand(HWND window);
