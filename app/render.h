// Rendering the views: the picture drawn into the source view, the result converted from it.
#pragma once
#include <windows.h>

// Draws SourceImage into the source view, renders the result and enables saving.
void DrawSourceView(HWND window);

// Converts the source view's canvas by the threshold into the result view's canvas.
void RenderResult(HWND dialog, int threshold);
