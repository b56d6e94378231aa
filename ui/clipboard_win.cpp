/*
 * The paste and copy handlers take their window and do nothing.
 */
#include "ui/clipboard_win.h"

void OnPasteCommand(HWND) {}
void OnPasteImage(HWND) {}
void OnCopyCommand(HWND) {}
