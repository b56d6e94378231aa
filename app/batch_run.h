// The window's batch run over FileList, with the work on each picture and the limits handed
// in: the program's run (RunBatch) converts with ConvertFile, one picture a processor, within
// the memory budget and 30 s and 1 s a megapixel for each worker; a test may hand its own.
#pragma once
#include "app/convert.h"
#include "core/batch_report.h"
#include "core/batch_schedule.h"

#include <windows.h>

#include <string>

// One picture's work, as a worker gets it.
struct BatchJob {
    std::string source, target;
    bool write = false; // may write its result: otherwise the source is only loaded, so that
                        // it fails as what it is
    ConvertChoices choices;
};

// The work on one picture, run on a worker thread.
using BatchWorker = BatchOutcome (*)(const BatchJob& job);

// Converts every name of FileList by the window's choices, into the format and the place its
// output menu chose (CurrentBatchOutput), reporting each outcome on the status line in list
// order, and the summary and the "Log" box at the end. A close of the window ends the run
// after the pictures in work, reporting nothing more.
void RunBatchWith(HWND window, BatchWorker worker, const BatchLimits& limits);
