// Saving a result view as a one-bit BMP file.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// Writes the view's canvas as a 1-bpp BMP file. Returns 1 when the whole file was written
// (and has replaced any older file of that name), 0 otherwise.
int SaveWindowBitmap(const char* fileName, HWND window, DWORD compression, WORD bitCount);

// From now on an interrupt of the console (Ctrl+C, Ctrl+Break, its close) removes the
// temporary file of a save in progress and ends the process with STATUS_CONTROL_C_EXIT.
void EndOnConsoleInterrupt();

struct Canvas;

// Writes a canvas as a 1-bpp BMP file, the same way. Returns 1 or 0 as above.
int SaveCanvasBitmap(const char* fileName, const Canvas* canvas);

// Writes a whole file already laid out (a one-bit BMP's headers and rows) the same way.
// Returns 1 or 0 as above.
int SaveBmp1Bytes(const char* fileName, const uint8_t* bytes, size_t size);
