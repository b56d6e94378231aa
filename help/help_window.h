// The help window.
#pragma once
#include <windows.h>

// Shows the help window modally, owned (and disabled) by owner; returns 0 once closed.
int ShowHelp(HWND owner);
