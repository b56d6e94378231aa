// The program's state: every program-wide variable is defined in state.cpp.
#pragma once
#include <windows.h>

#include <gdiplus.h>

#include "core/batch_output.h"
#include "core/choices.h"
#include "core/export.h"
#include "core/mono.h"
#include "core/prepare.h"

#include <string>

class DropFileC;

extern std::string FileList;          // names, each followed by ListSeparator
extern std::string CurrentFile;       // path of the picture shown
extern Gdiplus::GpImage* SourceImage; // the one current picture, or null
extern HWND MainWindow;
extern DropFileC* DropCollector; // made when the main window first starts
// The result's choices beside the threshold, as the window's menu and keys set them; every
// rendering of a picture (the window's and a batch's) follows them.
extern ResultChoices CurrentChoices;
// Working memory of the renderings other than the plain rule, kept from one to the next.
extern MonoState ResultMono;
// How each picture is prepared before it is rendered (background, orientation, size, tone),
// and the C header layout and LVGL version the Save dialog chose: the result's caption
// names every one not at its default.
extern PrepareOptions CurrentPrepare;
extern HeaderLayout ChosenHeaderLayout;
extern LvglVersion ChosenLvglVersion;
// The tone dialog while it is open (modeless, one at a time), else null.
extern HWND ToneWindow;
// Where and in which format the window's batch writes, as its output menu sets it: kept for
// the run, whatever pictures come.
extern BatchOutput CurrentBatchOutput;
// The views' zoom, one of kZoomLevels: kept for the run, whatever picture comes.
extern int CurrentZoom;

// How the help window hands a link to the shell; ShellExecuteA unless a test puts its own
// in place.
using ShellOpenFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
extern ShellOpenFunction OpenLinkShell;

// Makes the picture (or nothing) SourceImage and disposes of the previous one: the one
// place where SourceImage changes.
void ReplaceSourceImage(Gdiplus::GpImage* picture);

// Hands SourceImage over to the caller, undisposed, and leaves none: for a picture that must
// not be disposed (AbandonPicture).
Gdiplus::GpImage* TakeSourceImage();
