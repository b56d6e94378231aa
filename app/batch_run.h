// A run over many pictures, with the work on each picture and the limits handed in: the
// window's batch over FileList (RunBatchWith) and the console's run into a folder
// (RunBatchJobs) convert with ConvertFile, one picture a processor, within the memory budget
// and 30 s and 1 s a megapixel for each worker; a test may hand its own.
#pragma once
#include "app/convert.h"
#include "core/batch_report.h"
#include "core/batch_schedule.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One picture's work, as a worker gets it.
struct BatchJob {
    std::string source;
    std::string target; // empty for a picture written into no file of its own (a set's)
    bool write = false; // may write its result: otherwise the source is only loaded, so that
                        // it fails as what it is
    ConvertChoices choices;
    // Where the worker leaves what it found beyond the outcome (the threshold applied), when
    // the caller wants it; shared, as a worker may outlive the run.
    std::shared_ptr<ConvertResult> found;
};

// The work on one picture, run on a worker thread.
using BatchWorker = std::function<BatchOutcome(const BatchJob& job)>;

// The program's work on one picture: converted into its target by ConvertFile, or, when it
// may not write its result, only loaded, so that it fails as what it is.
BatchOutcome ConvertBatchJob(const BatchJob& job);

// What a run over many pictures tells its caller, on the caller's thread.
struct BatchRunHooks {
    // Each outcome, in list order.
    std::function<void(const BatchJob& job, BatchOutcome outcome)> report;
    // Between waits: false once the run is to stop (its window gone, an interrupt). Then
    // nothing more is handed out, the pictures in work are finished and reported, and this
    // is not asked again.
    std::function<bool()> carryOn;
    bool messages = false;        // a wait also ends on the thread's input, while going on
    DWORD longestWait = INFINITE; // a wait lasts no longer than this
};

// Converts the jobs in parallel, one picture a worker, within the limits and the rules of
// BatchNames, and reports every outcome in list order. Returns the run's status
// (BatchRunStatus).
int RunBatchJobs(std::vector<BatchJob> jobs, const BatchWorker& worker, const BatchLimits& limits,
                 const BatchRunHooks& hooks);

// Converts every name of FileList by the window's choices, into the format and the place its
// output menu chose (CurrentBatchOutput), reporting each outcome on the status line in list
// order, and the summary and the "Log" box at the end. A close of the window ends the run
// after the pictures in work, reporting nothing more.
void RunBatchWith(HWND window, const BatchWorker& worker, const BatchLimits& limits);
