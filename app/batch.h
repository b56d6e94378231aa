// The batch run: every name of FileList converted next to its source.
#pragma once
#include "core/batch_schedule.h"

#include <windows.h>

// WM_BATCH_FILES: the compact batch layout.
void OnBatchFiles(HWND window);

// Places the help button, the status line and the window of the compact batch layout at
// the window's DPI.
void PlaceBatchLayout(HWND window);

// Save with several names: converts every name of FileList next to its source.
void RunBatch(HWND window);

// True while a batch run is going.
bool BatchRunning();

// How many pictures a run converts at once at most: one a processor.
int BatchWorkers();

// The limits of the program's runs over many pictures: one worker a processor, the memory
// budget of the physical memory available now, and each worker's time.
BatchLimits BatchRunLimits();
