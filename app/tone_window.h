// The tone dialog: brightness, contrast and gamma on three sliders and a Reset button, a
// modeless window beside the main window whose every slider step renders the result again,
// as the threshold slider does. The tone is the run's: closing the dialog keeps it.
#pragma once
#include <windows.h>

#include "core/prepare.h"

// Opens the dialog owned by the main window showing the run's tone, or brings the open one
// to the front. Returns it (nullptr when it cannot be made).
HWND ShowToneWindow(HWND owner);

// The dialog's handler.
INT_PTR ToneProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Makes the tone the run's: the automatic threshold, when it is on, is found again on the
// toned picture, the result rendered again and the caption told.
void SetTone(HWND window, const Tone& tone);
