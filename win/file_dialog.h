// What the common open and save dialogs share: the record that describes them and the hook
// that places them.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

// Hook of both dialogs: places the dialog at its owner's top-left corner, in front.
UINT_PTR CALLBACK PlaceAtOwnerHook(HWND child, UINT msg, WPARAM wp, LPARAM lp);

// The process's current folder (empty text when it cannot be read).
std::wstring CurrentFolder();

// An Explorer-style dialog record with PlaceAtOwnerHook: the filter's first pair chosen, the
// name typed into (and returned in) the given buffer, opening in folder. The texts and the
// buffer must outlive the dialog.
OPENFILENAMEW FileDialogRecord(HWND owner, const wchar_t* filter, std::vector<wchar_t>& name,
                               const wchar_t* folder, const wchar_t* title, DWORD flags);
