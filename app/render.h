// Rendering the views: the picture drawn into the source view, the result converted from it.
#pragma once
#include <windows.h>

#include <gdiplus.h>

// The size the views show a decoded picture at: its own, or with a preparation of its canvas
// in use (CurrentPrepare) the prepared size. False when the size derived from the picture's
// aspect is out of range.
bool ShownPictureSize(Gdiplus::GpImage* picture, int& width, int& height);

// Threshold held by the slider of the window that holds the views.
int ReadThreshold(HWND window);

// Moves the slider to a threshold, and its label (where the window has one) with it.
void SetThreshold(HWND window, int threshold);

// Draws SourceImage into the source view, renders the result and enables saving: the
// picture itself, or prepared by CurrentPrepare (blend, orientation, size and fit) into the
// view's canvas of the prepared size. With the
// automatic threshold chosen, the slider first moves to the picture's own. False when the
// decoder faulted while giving the picture's pixels: then nothing past the source view's
// background is drawn, the slider stays and saving is left as it was, for the caller to give
// the picture up (the window's road: ShowSourceImage in picture.cpp).
bool DrawSourceView(HWND window);

// Converts the source view's canvas by the threshold into the result view's canvas: by the
// plain rule, or as CurrentChoices ask.
void RenderResult(HWND dialog, int threshold);

// The automatic threshold (Otsu) of the picture the source view holds, or -1 when the window
// has no views with a picture.
int AutomaticThreshold(HWND dialog);
