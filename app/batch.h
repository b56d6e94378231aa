// The batch run: every name of FileList converted next to its source.
#pragma once
#include "core/batch_schedule.h"

#include <windows.h>

// WM_BATCH_FILES: the compact batch layout.
void OnBatchFiles(HWND window);

// Places the help button, the status line and the window of the compact batch layout at
// the window's DPI.
void PlaceBatchLayout(HWND window);

// True while the window shows the batch layout for several names.
bool InBatchLayout(HWND window);

// WM_CONTEXTMENU in the batch layout: a right-click on the Save button, the status line or
// the window's background, or the menu key while Save has the focus, opens
// the output menu. False when it is not the output menu's (the choices' menu may be).
bool OnBatchContextMenu(HWND window, HWND clicked, LPARAM position);

// The output menu's commands (a type, beside each source, into a folder: the folder picker)
// and IDM_BATCH_OUTPUT_MENU (its key: the menu below the Save button). Only in the batch
// layout; the status line then shows the output at rest.
void OnBatchOutputCommand(HWND window, int command);

// Save with several names: converts every name of FileList next to its source.
void RunBatch(HWND window);

// True while a batch run is going.
bool BatchRunning();

// How many pictures a run converts at once at most: one a processor.
int BatchWorkers();

// The limits of the program's runs over many pictures: one worker a processor, the memory
// budget of the physical memory available now, and each worker's time.
BatchLimits BatchRunLimits();

// The batch layout's status line at rest: the choices and the output in use.
void ShowBatchRestStatus(HWND window);
