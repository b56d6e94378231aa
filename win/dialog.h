// The dialog toolkit: dialogs from an in-memory template without controls, controls
// added one by one, and a modal run with the program's own message loop.
#pragma once
#include "core/layout.h"

#include <windows.h>

// A dialog's one handler; its return value is ignored (default processing always follows).
using DialogHandler = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Creates a hidden dialog with this client size in 96-DPI pixels, scaled to the DPI the
// dialog is created at, centred on the work area (never at a negative position). The
// caption is set separately. The dialog manager's own scaling on a DPI change is turned
// off: the dialog's handler lays its controls out again itself.
HWND CreateTemplateDialog(HWND owner, DWORD style, DWORD exStyle, int clientWidth,
                          int clientHeight);

// Adds a child control with the dialog's font at a rectangle in 96-DPI pixels, scaled to
// the dialog's DPI; returns it or nullptr.
HWND AddControl(HWND dialog, const char* className, const char* text, int id, DWORD style, int x,
                int y, int width, int height);

// The window's frame and caption as they are: its outer size less its client area (for a
// minimised window, the frame the system gives its styles).
FrameSize WindowFrame(HWND window);

// The DPI the dialog is laid out for: the one it was created at, or the last one given to
// SetDialogDpi.
int DialogDpi(HWND dialog);

// Lays the dialog out for a new DPI (a move to another monitor): records it and gives the
// dialog and all its children the dialog font ("MS Sans Serif", 8 points) made for it; the
// dialog keeps that font until it is replaced or the dialog is destroyed.
void SetDialogDpi(HWND dialog, int dpi);

// WM_DPICHANGED: records the new DPI with its font (SetDialogDpi) and gives the dialog the
// rectangle the system suggests. Returns the new DPI.
int TakeDpiChange(HWND dialog, WPARAM wp, LPARAM lp);

// Resizes the dialog, where it stands, to this client size in 96-DPI pixels scaled to its
// DPI.
void SetDialogClientSize(HWND dialog, int clientWidth, int clientHeight);

// Resizes the window, where it stands, to this client size in device pixels, whatever its
// frame.
void SetClientSize(HWND window, int clientWidth, int clientHeight);

// Loads an icon group resource at the given size.
HICON LoadIconResource(const char* name, int size, UINT flags = 0);

// Sets the big (32 x 32) and small (16 x 16) window icons from an icon group.
void SetDialogIcons(HWND dialog, const char* name);

// Shows an icon on a button of the dialog and releases the one this call gave the button
// before; the dialog releases the last one when it is destroyed.
void SetDialogButtonIcon(HWND dialog, HWND button, HICON icon);

// The show state applied when the run first shows the dialog (SW_SHOWNORMAL by default).
void SetInitialShowState(HWND dialog, int showCommand);

// Starts a run: brings the dialog to the front, delivers WM_INITDIALOG and WM_SIZE to the
// handler, and shows the dialog. The owner is disabled for a modal run.
void BeginDialogRun(HWND dialog, DialogHandler handler, bool disableOwner);

// The message loop of a run until the dialog is destroyed; returns the code the run was
// ended with (0 when the dialog went without EndDialogRun).
int RunDialogLoop(HWND dialog);

// BeginDialogRun + RunDialogLoop.
int RunModalDialog(HWND dialog, DialogHandler handler);

// Ends a run with a code: the keyboard table of the main window is dropped, the owner
// re-enabled, the dialog destroyed.
void EndDialogRun(HWND dialog, int code);

// Shows a dialog modeless with no handler of its own.
void ShowModeless(HWND dialog, int showCommand);

// One message through the keyboard table, dialog navigation, then dispatch; a mouse wheel
// message goes to the picture view under the pointer, if any. Returns false for WM_QUIT
// (which is re-posted).
bool HandleQueuedMessage(MSG& msg);

// Handles the messages waiting for the thread and returns as soon as none is left, without
// waiting for more. A WM_QUIT ends it and is left for the outer loop.
void PumpWaitingMessages();

// The keyboard table that HandleQueuedMessage translates against its window.
void SetAcceleratorTable(HWND window, HACCEL table);
