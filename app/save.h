// Saving a result view as a one-bit BMP file.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// Writes the view's canvas as a 1-bpp BMP file. Returns 1 when the whole file was written
// (and has replaced any older file of that name), 0 otherwise.
int SaveWindowBitmap(const char* fileName, HWND window, DWORD compression, WORD bitCount);

// From now on an interrupt of the console (Ctrl+C, Ctrl+Break, its close) removes the
// temporary file of a save in progress and ends the process with STATUS_CONTROL_C_EXIT.
void EndOnConsoleInterrupt();

struct Canvas;

// Writes a canvas as a 1-bpp BMP file, the same way. Returns 1 or 0 as above.
int SaveCanvasBitmap(const char* fileName, const Canvas* canvas);

// Writes bytes as a whole file the same safe way (a temporary file beside the target, moved
// over it once complete). Returns 1 or 0 as above.
int SaveFileBytes(const char* fileName, const std::vector<uint8_t>& bytes);
