// The program's shared state and helpers.
#pragma once
#include <windows.h>

#include <gdiplus.h>

#include <string>

extern std::string FileList;          // names, each followed by ListSeparator
extern std::string CurrentFile;       // path of the picture shown
extern Gdiplus::GpImage* SourceImage; // the one current picture, or null
extern HBITMAP ClipboardBitmap;       // a pasted picture until it becomes SourceImage
extern HWND MainWindow;

// True when the file system reports attributes for the path (a file or a folder).
bool FileExists(const std::string& path);

// Handles at most one pending message of the thread, or sleeps when none is pending.
void PumpOneMessage(DWORD milliseconds);

// COM for the thread and the common control classes.
void StartComAndControls();
// GDI+ (started once, never shut down) and the rich-text library for the help window.
void StartPictureServices();
