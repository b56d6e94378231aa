// The main window's commands: the slider, the threshold reset, saving, and its end.
#pragma once
#include <windows.h>

void OnThresholdScroll(HWND window, HWND slider);
void OnThresholdLabel(HWND window);
// Zoom in, out, or back to 1:1 (IDM_ZOOM_*): both views, and the status line says the zoom.
void OnZoomCommand(HWND window, int command);
void OnSaveCommand(HWND window); // one picture, or the batch run with several names
void OnSaveOne(HWND window);
void OnMainDestroy(HWND window);
