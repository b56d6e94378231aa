// Rendering the views: the picture drawn into the source view, the result converted from it.
#pragma once
#include <windows.h>

// Threshold held by the slider of the window that holds the views.
int ReadThreshold(HWND window);

// Draws SourceImage into the source view, renders the result and enables saving.
void DrawSourceView(HWND window);

// Converts the source view's canvas by the threshold into the result view's canvas.
void RenderResult(HWND dialog, int threshold);
