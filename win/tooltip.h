// The program's one tooltip window and the hints attached to controls.
#pragma once
#include <windows.h>

extern HWND TooltipWindow;

// The tooltip window, created on first use with the owner (or the active window).
HWND GetTooltipWindow(HWND owner);

// Makes text ("|" for a line break) the control's hint, replacing any earlier one.
// Returns TTM_ADDTOOLA's result, or 0 when no tooltip window can be had.
LRESULT SetTooltip(HWND control, const char* text);

// Removes the control's hint, if it has one (a control about to be destroyed).
void RemoveTooltip(HWND control);
