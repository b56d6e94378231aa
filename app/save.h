// Saving results: a view's canvas as a one-bit BMP file, or a file laid out whole, through
// one safe write.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// Writes the canvas of a picture view as a 1-bpp BMP file. Returns 1 when the whole file
// was written (and has replaced any older file of that name), 0 otherwise.
int SaveViewCanvas(const char* fileName, HWND view, DWORD compression, WORD bitCount);

// From now on an interrupt of the console (Ctrl+C, Ctrl+Break, its close) removes the
// temporary files of the saves in progress and ends the process with STATUS_CONTROL_C_EXIT.
void EndOnConsoleInterrupt();

// From now on an interrupt does not end the run at once but asks it to stop
// (ConsoleInterrupted): a run over many pictures finishes the pictures in work and ends with
// STATUS_CONTROL_C_EXIT, telling KeepStatusOnInterrupt. The console's close waits a few
// seconds for that, then ends the process.
void StopOnConsoleInterrupt();

// True once an interrupt has asked the run to stop.
bool ConsoleInterrupted();

// The run's outcome is decided: from now on an interrupt leaves the exit status as status
// (Ctrl+C and Ctrl+Break are ignored while the run ends; the console's close ends it at once
// with that status).
void KeepStatusOnInterrupt(int status);

struct Canvas;

// Writes a canvas as a 1-bpp BMP file, the same way. Returns 1 or 0 as above. Any number
// of threads may save at once.
int SaveCanvasBitmap(const char* fileName, const Canvas* canvas);

// The steps of a save, in the order they are reached: the temporary file created, the
// bytes written, flushed, the file under the target's name, the temporary file closed. (On a
// file system without hard links the file is closed before it is moved.)
enum class SaveStep { Created, Written, Flushed, Moved, Closed };

// Called after each step of every save; none by default. Only a program that must stop a
// save at a given step (to show what a kill there leaves) sets one.
void SetSaveStepHook(void (*hook)(SaveStep step));

// Writes a whole file already laid out (a one-bit BMP's headers and rows, or any other
// format's bytes) the same way.
// Returns 1 or 0 as above.
int SaveFileBytes(const char* fileName, const uint8_t* bytes, size_t size);
