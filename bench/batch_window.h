// The main window of a batch benchmark: the FileList of the command line in the batch layout,
// as the program starts it, with the messages of its start handled.
#pragma once
#include "app/main_window.h"
#include "app/startup.h"
#include "app/state.h"
#include "core/file_list.h"
#include "win/dialog.h"
#include "win/text.h"

#include <cstdio>

// The window, or nullptr with the status to end with: 2 (after the usage line) when fewer
// than two pictures are named, 1 when the window cannot be made.
inline HWND OpenBatchWindow(const char* program, int& status) {
    StartComAndControls();
    FileList = FileListFromCommandLine(GetCommandLineW());
    if (CountNames(FileList) < 2 || AsksForConsoleRun(FileList)) {
        std::fprintf(stderr, "usage: %s PICTURE PICTURE...\n", program);
        status = 2;
        return nullptr;
    }
    StartPictureServices();
    HWND window = CreateMainWindow();
    if (!window) {
        status = 1;
        return nullptr;
    }
    MainWindow = window;
    BeginDialogRun(window, MainProc, false);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) HandleQueuedMessage(msg);
    return window;
}
