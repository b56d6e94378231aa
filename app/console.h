// The console run: one picture converted and saved, one line of outcome, no window.
#pragma once
#include <windows.h>

#include <string>

// Converts the source by the threshold (or the one found with --auto) and the options into
// the target (or the default name), as ReadConsoleArguments reads the list (its names as
// typed: the run finds what a pattern stands for), writes one outcome text and returns the
// exit status: 0 created, 1 not loaded, 2 not written, 3 an option unknown or with a bad
// value, or no threshold (one line on standard error, nothing written). With --out every
// picture the sources stand for is written into the folder, and a C header or LVGL image
// target of a pattern holds every picture it matches, each with a line of its own ended by
// a line end. Only GDI+ is needed; no window is made.
int RunConsole(const std::string& fileList);

// Writes text to the console (as UTF-16 on a real console, as bytes when redirected).
// Returns ConsoleCreated.
bool ConsoleWrite(const std::string& text);

// Writes one line to standard error, the same way; nothing when there is none.
void ErrorLine(const std::string& text);
