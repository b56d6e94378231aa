// Decoding a picture file and taking its pixels 1:1, as every road shows and converts them.
#pragma once
#include <windows.h>

#include <gdiplus.h>

#include <cstdint>
#include <string>

struct Canvas;
struct DeclaredSize;

// What becomes of a picture once the decoder faulted on it: it is abandoned, never disposed
// nor drawn again. The fault may have left it, and any lock the decoder held, half changed,
// and disposing it would run the decoder on that state outside any guard; the memory it
// holds is the price, paid once for each such picture.
void AbandonPicture(Gdiplus::GpImage* image);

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

// Reads count rows of an opaque raster bitmap from row top on, as 32-bit pixels, into a
// buffer of width x count pixels (any raster bitmap in PixelFormat32bppARGB, its alpha kept).
// Under the fault guard: faulted is set when the decoder faulted (the status is then an error).
Gdiplus::GpStatus ReadPictureRows(Gdiplus::GpImage* image, int top, int width, int count,
                                  uint32_t* into, bool& faulted,
                                  Gdiplus::PixelFormat format = PixelFormat32bppRGB);

// Draws a W x H picture 1:1 into a device context with its row top at the context's top.
// False when it could not be drawn; faulted is set when the decoder faulted.
bool DrawPictureAt(Gdiplus::GpImage* image, HDC dc, int top, int width, int height, bool& faulted);

// Takes a W x H picture's pixels 1:1 into the top left of a canvas, as every road shows
// and converts them: an opaque raster bitmap is read straight, anything else is drawn over
// the button-face colour (all of the canvas when it has transparent parts or is not a raster
// bitmap, else only its outermost pixels). False when the decoder faulted while giving them:
// the canvas then holds the button-face colour.
bool TakePicturePixels(Gdiplus::GpImage* image, Canvas& canvas, int width, int height);
