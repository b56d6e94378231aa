/*
 * Defines the state the program's windows share, handles waiting messages one at a time and starts
 * COM, the common controls, GDI+ and the rich-text library.
 */
#include "app/globals_win.h"

#include "ui/dialog_win.h"

#include <commctrl.h>
#include <objbase.h>

std::string FileList;
std::string CurrentFile;
Gdiplus::GpImage* SourceImage = nullptr;
HBITMAP ClipboardBitmap = nullptr;
HWND MainWindow = nullptr;

bool FileExists(const std::string& path) {
    return GetFileAttributesW(AnsiToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void PumpOneMessage(DWORD milliseconds) {
    MSG msg;
    // The sleep comes only with an empty queue, so a caller looping here works through waiting
    // messages without delay.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        HandleQueuedMessage(msg);
    else
        Sleep(milliseconds);
}

void StartComAndControls() {
    CoInitialize(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
}

void StartPictureServices() {
    static bool started = false;
    if (started) return;
    started = true;
    Gdiplus::GdiplusStartupInput input; // version 1, no callback, thread and codecs on
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    LoadLibraryA("RICHED32.DLL");
}
