// The picture road: decode, accept, lay out the views, draw, render.
#pragma once
#include <windows.h>

#include <gdiplus.h>

#include <string>

struct Canvas;

// Decodes a picture file (ANSI path); nullptr when it cannot be decoded, its name cannot
// reach the file system whole (NameCarriedWhole), or its header declares a size too large
// to handle (then nothing is decoded).
Gdiplus::GpImage* LoadPicture(const std::string& path);

// The size of a picture (0 x 0 for none).
void PictureSize(Gdiplus::GpImage* image, int& width, int& height);

// True when the picture is a raster bitmap without transparency (no alpha channel and no
// palette); false for a metafile, which paints only what its records draw.
bool PictureIsOpaque(Gdiplus::GpImage* image);

// Takes a W x H picture's pixels 1:1 into the top left of a canvas, as every road shows
// and converts them: an opaque raster bitmap is read straight, anything else is drawn over
// the button-face colour (all of the canvas when it has transparent parts or is not a raster
// bitmap, else only its outermost pixels).
void TakePicturePixels(Gdiplus::GpImage* image, Canvas& canvas, int width, int height);

// Converts the source view's canvas by the threshold into the result view's canvas.
void RenderResult(HWND dialog, int threshold);

// Converts an off-screen 32-bit canvas bitmap in place.
void ThresholdPixels(HBITMAP bitmap, int threshold);

// Makes the picture SourceImage and shows it; a null picture (or one too large to handle,
// which is released) reports "Error loading image" and keeps the previous one.
// Returns true when the picture was taken. The console and batch runs report failures
// their own way (reportFailure false: no status text, no box).
bool AcceptPicture(HWND window, Gdiplus::GpImage* picture, bool reportFailure = true);

// Rearranges the window for a W x H picture and re-creates both views. Returns false, with
// nothing changed, when the views' canvases cannot be had.
bool FitViewsToPicture(HWND window, int width, int height);

// Lays the window out again around the views it has, for their canvases (a new DPI): the
// views keep their canvases and the pixels in them.
void ArrangeViews(HWND window);

// Draws SourceImage into the source view, renders the result and enables saving.
void DrawSourceView(HWND window);

// Turns a pasted bitmap into a GDI+ picture that replaces (and disposes) SourceImage,
// releases the bitmap (which the call takes over) and shows the picture. When no picture
// can be made of it, the views are laid out again for the picture kept, and the result is
// false.
bool AdoptPastedBitmap(HWND window, HBITMAP pasted);

// WM_LOAD_FILE: loads the one picture named in FileList.
void OnLoadFile(HWND window);
