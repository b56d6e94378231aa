// The order of a run over many pictures, for the window's batch and for a console run over
// many pictures alike: which picture is handed out next and when, which outcomes are reported
// and in what order, and when the run ends. It runs no thread, reads no file and keeps no
// clock: the caller runs the workers, finds each name's keys and size, and tells the time.
//
// Pictures are handed out in list order while there is a worker free, the memory budget has
// room and no picture in work touches the result's file (BatchNames). Outcomes are reported
// in list order, whatever order the workers finish in. After a stop (the window closed, an
// interrupt) nothing more is handed out; the pictures in work are finished and reported.
// A picture whose worker overruns its time is reported as not loaded, and nothing more is
// decoded in that run: the pictures not yet handed out are not loaded either.
#pragma once
#include "core/batch_names.h"
#include "core/batch_report.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What a decoded pixel costs while a picture is in work (the decoder's 32-bit pixels).
constexpr int64_t kBatchBytesPerPixel = 4;

// The decoded bytes in work that a processor is given. Measured on a 15-processor machine, a
// batch of 12-megapixel pictures stops gaining speed at about 8 in work at once (25 MiB a
// processor), but each takes about 1.5 times its decoded size while in work, and 8 at once
// peak above 400 MiB: memory wins, and 16 MiB a processor keeps 5 in work there.
constexpr int64_t kBatchBytesPerProcessor = int64_t{16} << 20;

// The decoded bytes a run may hold in work at once: a quarter of the physical memory
// available when the run starts, and no more than the processors can use. A picture larger
// than the budget still goes, alone.
int64_t BatchMemoryBudget(int64_t availablePhysicalBytes, int processors);

struct BatchLimits {
    int workers = 1;                         // pictures in work at once at most
    int64_t budgetBytes = 0;                 // decoded bytes in work at once at most
    int64_t baseMilliseconds = 30000;        // the time a worker is given for a picture:
    int64_t millisecondsPerMegapixel = 1000; // this, and this per megapixel
};

// The time a worker is given for a picture of `pixels` (0: not known, the largest picture
// the program takes).
int64_t BatchTimeLimit(const BatchLimits& limits, int64_t pixels);

enum class BatchState {
    Waiting,  // not handed out yet
    InWork,   // handed out, its worker not finished
    Settled,  // its outcome known, not reported yet
    Reported, // its outcome reported
};

struct BatchItem {
    BatchState state = BatchState::Waiting;
    BatchOutcome outcome = BatchOutcome::Missing;
    bool write = false;   // may write its result (set at the hand-out)
    int64_t bytes = 0;    // its cost while in work
    int64_t deadline = 0; // when its worker has overrun, by the caller's clock
    int64_t pixels = 0;   // as handed out (0: not known)
};

struct BatchSchedule {
    BatchLimits limits;
    BatchNames names;
    std::vector<BatchItem> items; // in list order
    size_t next = 0;              // the first picture neither handed out nor passed over
    size_t reported = 0;          // the pictures before this one are reported
    int inWork = 0;               // pictures whose worker the run waits for
    int64_t bytesInWork = 0;
    bool stopped = false; // nothing more is handed out
    bool overrun = false; // a worker overran its time: nothing more is decoded
};

// A run over the pictures whose sources have these keys (an empty key: a source that does
// not exist).
BatchSchedule StartBatchSchedule(const std::vector<NameKey>& sources, const BatchLimits& limits);

// The outcome of picture index is known without a worker (a name that reaches no file, or
// cannot reach the file system whole): it is reported in its turn and never handed out.
void SettleBatchPicture(BatchSchedule& schedule, size_t index, BatchOutcome outcome);

// The picture to hand out next, or false when none may go now (no worker free, stopped, or
// none left). The caller then finds its result's key and size for HandOutBatchPicture.
bool NextBatchCandidate(BatchSchedule& schedule, size_t& index);

// Hands out the candidate, its result going to target: true when it goes now (its worker is
// to be started at once, writing its result only when BatchMayWriteResult says so), false
// when it must wait for a picture in work (its result's file is busy, or the budget is full).
bool HandOutBatchPicture(BatchSchedule& schedule, size_t index, const NameKey& target,
                         int64_t pixels, int64_t now);

// True when the picture handed out may write its result.
bool BatchMayWriteResult(const BatchSchedule& schedule, size_t index);

// The worker of picture index has finished with this outcome (written: Created). A worker
// that overran and finishes after all changes nothing.
void FinishBatchPicture(BatchSchedule& schedule, size_t index, BatchOutcome outcome);

// The next outcome to report, in list order, or false when the next in the list is not
// known yet.
bool NextBatchReport(BatchSchedule& schedule, size_t& index);

// Nothing more is handed out; the pictures in work are finished and reported.
void StopBatch(BatchSchedule& schedule);

// The pictures in work whose worker has overrun its time by now are not loaded, and the run
// decodes nothing more. Returns true when one has.
bool CheckBatchDeadlines(BatchSchedule& schedule, int64_t now);

// The earliest deadline of the pictures in work, or -1 when none is in work.
int64_t NextBatchDeadline(const BatchSchedule& schedule);

// True when the run is over: every picture that will be is reported, and no worker it waits
// for is left.
bool BatchFinished(const BatchSchedule& schedule);

// The status of a run over many pictures, from the outcomes reported: 0 when every picture
// was written, else 1 when any failed to load (a missing one included), else 2.
int BatchRunStatus(const BatchSchedule& schedule);
