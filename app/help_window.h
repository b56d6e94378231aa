// The help window: a modal dialog showing the help text in a read-only rich-text control.
#pragma once
#include <windows.h>

#include <richedit.h>

#include <string>

constexpr int IDC_HELP_TEXT = 1000;

// Opens the help window owned by `owner` (disabled meanwhile) and returns 0 once it is closed.
int ShowHelp(HWND owner);

// The help window's handler; always 0, so default processing follows.
INT_PTR HelpProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Subclasses the rich-text control `id` of `dialog`, enables its link notifications and fills it
// with the RTF translation of `markup` (code page 1252).
void SetupRichText(HWND dialog, int id, const std::string& markup);

// The rich-text control's window procedure while the help window is open: keeps the caret away.
LRESULT CALLBACK RichTextSubclassProc(HWND control, UINT msg, WPARAM wParam, LPARAM lParam);

// Opens the link that `link` reports on control `id`, for a left-button press only. TRUE when it
// opened (asked the shell to open, through OpenLinkShell) the link.
BOOL OpenLink(HWND dialog, int id, const ENLINK* link);
