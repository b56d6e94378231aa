/*
 * Shows no window: ShowHelp ignores its owner and returns 0 immediately.
 */
#include "help/help_window.h"

int ShowHelp(HWND) { return 0; }
