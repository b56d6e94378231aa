// The display's DPI as a window sees it, and the metrics that depend on it. The newer
// system calls are looked up at run time: an older system answers with the one DPI of
// the whole screen.
#pragma once
#include "core/layout.h"

#include <windows.h>

// The DPI of the window (of the screen when the window is null or the system cannot say).
int WindowDpi(HWND window);

// A system metric (SM_CXVSCROLL, ...) at a DPI.
int MetricForDpi(int index, int dpi);

// The work area of the monitor that holds most of the window, in screen pixels.
Rect WorkAreaOf(HWND window);

// The screen a window of this DPI is laid out for: its monitor's work area and the
// scroll bars' thickness.
WorkArea WorkAreaFor(HWND window, int dpi);
