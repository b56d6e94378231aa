/*
 * Defines the program-wide variables with their starting values. SourceImage is an owned pointer:
 * ReplaceSourceImage disposes of the old picture, while TakeSourceImage passes that duty to the
 * caller.
 */
#include "app/state.h"

#include <shellapi.h>

std::string FileList;
std::string CurrentFile;
Gdiplus::GpImage* SourceImage = nullptr;
HWND MainWindow = nullptr;
DropFileC* DropCollector = nullptr;
ResultChoices CurrentChoices;
MonoState ResultMono;
PrepareOptions CurrentPrepare;
HeaderLayout ChosenHeaderLayout = HeaderLayout::Rows;
LvglVersion ChosenLvglVersion = LvglVersion::V9;
BatchOutput CurrentBatchOutput;
int CurrentZoom = 1;
HWND ToneWindow = nullptr;
ShellOpenFunction OpenLinkShell = ShellExecuteA;

void ReplaceSourceImage(Gdiplus::GpImage* picture) {
    // Passing the current picture again must not dispose of it.
    if (SourceImage && SourceImage != picture) Gdiplus::DllExports::GdipDisposeImage(SourceImage);
    SourceImage = picture;
}

Gdiplus::GpImage* TakeSourceImage() {
    Gdiplus::GpImage* taken = SourceImage;
    SourceImage = nullptr;
    return taken;
}
