// The picture road into the window: a decoded or pasted picture becomes SourceImage and is
// shown.
#pragma once
#include <windows.h>

#include <gdiplus.h>

#include "core/prepare.h"

// Clears both picture views of the window to white cross-hatching on the button face, each
// on a canvas the size of its client area.
void CrossHatchViews(HWND window);

// Makes the picture SourceImage and shows it; a null picture (or one too large to handle,
// which is released) reports "Error loading image" and keeps the previous one.
// Returns true when the picture was shown.
//
// A picture that the decoder faults on while giving its pixels did not load either, though
// the decoder took it: it is abandoned and the window shows no picture (ShowNoPicture), with
// " Ready" and "Error loading image". The same holds wherever SourceImage is drawn again.
bool AcceptPicture(HWND window, Gdiplus::GpImage* picture);

// Turns a pasted bitmap into a GDI+ picture that replaces (and disposes) SourceImage,
// releases the bitmap (which the call takes over) and shows the picture. When no picture
// can be made of it, the views are laid out again for the picture kept, and the result is
// false; so it is when the decoder faults while drawing the picture, which is then abandoned
// as in AcceptPicture.
bool AdoptPastedBitmap(HWND window, HBITMAP pasted);

// Lays the window out as it starts, with no picture: both views made again at their first
// places and cross-hatched, the captions, the help button and the status line back at theirs
// and the window at its first size. CurrentFile then names nothing.
void ShowNoPicture(HWND window);

// A choice of the preparation: the options become CurrentPrepare, and the picture shown is
// laid out and drawn again by them, the automatic threshold (when on) found again. When the
// size they derive from the picture's aspect is out of range, or its canvases cannot be
// had, an error box says so and nothing changes (false). A fault in the decoder while
// drawing gives the picture up as a failed load does (false). With no picture the options
// wait for the next one.
bool ShowPrepared(HWND window, const PrepareOptions& options);

// The buttons of the single-picture view after a load or a paste: "Save as bitmap", and
// Save, Paste and Load enabled (undoing the batch layout).
void EnablePictureCommands(HWND window);

// WM_LOAD_FILE: loads the one picture named in FileList.
void OnLoadFile(HWND window);
