// Placing the picture views and the chrome around them.
#pragma once
#include <windows.h>

#include <string>

// Rearranges the window for a W x H picture and re-creates both views. Returns false, with
// nothing changed, when the views' canvases cannot be had.
bool FitViewsToPicture(HWND window, int width, int height);

// Lays the window out again around the views it has, for their canvases (a new DPI): the
// views keep their canvases and the pixels in them.
void ArrangeViews(HWND window);

// Shows both views at a zoom (one of kZoomLevels) and keeps it for the pictures to come:
// the window grows or shrinks as for a picture of the zoomed size, within the work area,
// and the picture point at the middle of the view stays there.
void ZoomViews(HWND window, int zoom);

// The result view's caption for the choices in use (UTF-8), and the caption shown: cut with
// an ellipsis to its width, the whole text then its hint.
std::string ResultCaption();
void ShowResultCaption(HWND window);

// The source view's caption for the preparation in use: "prepared" or "original".
void ShowSourceCaption(HWND window);
