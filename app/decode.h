// Decoding a picture file and taking its pixels 1:1, as every road shows and converts them.
#pragma once
#include <windows.h>

#include <gdiplus.h>

#include <string>

struct Canvas;
struct DeclaredSize;

// Reads the size a picture file declares with ordinary reads of the few header bytes it needs.
// False when the file cannot be opened or a read fails.
bool ReadFileDeclaredSize(const std::wstring& path, DeclaredSize& declared);

// Decodes a picture file (ANSI path); nullptr when it cannot be decoded or the decoder
// faults on it, its name cannot reach the file system whole (NameCarriedWhole), or its
// header declares a size too large to handle or does not tell its size (then nothing is
// decoded).
Gdiplus::GpImage* LoadPicture(const std::string& path);

// The size of a picture (0 x 0 for none).
void PictureSize(Gdiplus::GpImage* image, int& width, int& height);

// True when the picture is a raster bitmap without transparency (no alpha channel and no
// palette); false for a metafile, which paints only what its records draw.
bool PictureIsOpaque(Gdiplus::GpImage* image);

// Takes a W x H picture's pixels 1:1 into the top left of a canvas, as every road shows
// and converts them: an opaque raster bitmap is read straight, anything else is drawn over
// the button-face colour (all of the canvas when it has transparent parts or is not a raster
// bitmap, else only its outermost pixels). False when the decoder faulted while giving them:
// the canvas then holds the button-face colour.
bool TakePicturePixels(Gdiplus::GpImage* image, Canvas& canvas, int width, int height);
