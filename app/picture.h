// The picture road into the window: a decoded or pasted picture becomes SourceImage and is
// shown.
#pragma once
#include <windows.h>

#include <gdiplus.h>

// Makes the picture SourceImage and shows it; a null picture (or one too large to handle,
// which is released) reports "Error loading image" and keeps the previous one.
// Returns true when the picture was taken.
bool AcceptPicture(HWND window, Gdiplus::GpImage* picture);

// Turns a pasted bitmap into a GDI+ picture that replaces (and disposes) SourceImage,
// releases the bitmap (which the call takes over) and shows the picture. When no picture
// can be made of it, the views are laid out again for the picture kept, and the result is
// false.
bool AdoptPastedBitmap(HWND window, HBITMAP pasted);

// The buttons of the single-picture view after a load or a paste: "Save as bitmap", and
// Save, Paste and Load enabled (undoing the batch layout).
void EnablePictureCommands(HWND window);

// WM_LOAD_FILE: loads the one picture named in FileList.
void OnLoadFile(HWND window);
