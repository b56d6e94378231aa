// The result's choices in the window: its context menu and the commands of the menu and
// keys (dithering mode, invert, automatic threshold).
#pragma once
#include <windows.h>

// WM_CONTEXTMENU: the menu of choices opens for the result view and the threshold label,
// and for the keyboard (Shift+F10, the menu key) whatever has the focus.
void OnContextMenu(HWND window, HWND clicked, LPARAM position);

// A choice command: the choices change, the result is rendered by them and the status
// line says what changed. Turning on the automatic threshold moves the slider to the
// picture's own at once.
void OnChoiceCommand(HWND window, int command);

// The threshold was set by hand (the slider dragged or keyed, the label clicked): the
// automatic threshold, when it was on, goes off, and the status line and caption say so.
void TakeThresholdByHand(HWND window);

// A command of the Size or Rotate and flip menus (or Ctrl+R): the picture is prepared by the
// new choice and shown again, the status line says what changed and the caption names it.
// Other... asks for the size first; a size that does not suit the picture changes nothing.
void OnPrepareCommand(HWND window, int command);
