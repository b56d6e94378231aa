// Placing the picture views and the chrome around them.
#pragma once
#include <windows.h>

// Rearranges the window for a W x H picture and re-creates both views. Returns false, with
// nothing changed, when the views' canvases cannot be had.
bool FitViewsToPicture(HWND window, int width, int height);

// Lays the window out again around the views it has, for their canvases (a new DPI): the
// views keep their canvases and the pixels in them.
void ArrangeViews(HWND window);
