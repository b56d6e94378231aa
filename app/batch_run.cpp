#include "app/batch_run.h"

#include "app/decode.h"
#include "app/render.h"
#include "app/state.h"
#include "app/status.h"
#include "core/batch_names.h"
#include "core/batch_output.h"
#include "core/choices.h"
#include "core/file_list.h"
#include "core/paths.h"
#include "core/picture_header.h"
#include "core/picture_size.h"
#include "core/save_types.h"
#include "core/text.h"
#include "win/dialog.h"
#include "win/file_identity.h"
#include "win/files.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/work_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// A picture's job and what its worker found. It is shared with the worker: a worker left
// stuck past the end of the run still has somewhere to write.
struct Slot {
    BatchJob job;
    int64_t pixels = -1; // as its header declares, once read (0: not known)
    BatchOutcome outcome = BatchOutcome::Missing;
    std::atomic<bool> finished{false};
};
using Slots = std::vector<std::shared_ptr<Slot>>;

// The pixels the file's header declares, or 0 when its first bytes do not tell.
int64_t PixelsOf(const std::string& source) {
    DeclaredSize d;
    if (!ReadFileDeclaredSize(AnsiToWide(source), d) || !d.known || d.width <= 0 || d.height <= 0 ||
        !PictureSizeAcceptable(d.width, d.height))
        return 0;
    return std::max(d.width * d.height, d.decodedPixels);
}

// How the run compares a name with the others.
NameKey KeyOf(const std::string& name, FolderCache& folders) {
    std::wstring full = FullPathOf(AnsiToWide(name));
    if (full.empty()) full = AnsiToWide(name);
    return NameKeyOf(full, folders);
}

// The jobs with the identity of every source taken at the start, so that a result of the
// run is not taken for a source it was not. A name that reaches no file, or cannot reach the
// file system whole, is decided at once.
BatchSchedule StartRun(std::vector<BatchJob> jobs, bool utf8, const BatchLimits& limits,
                       FolderCache& folders, Slots& slots) {
    const size_t count = jobs.size();
    std::vector<NameKey> sourceKeys(count);
    std::vector<BatchOutcome> decided(count, BatchOutcome::Created); // Created: not decided
    for (size_t i = 0; i < count; ++i) {
        slots.push_back(std::make_shared<Slot>());
        BatchJob& job = slots.back()->job;
        job = std::move(jobs[i]);
        if (!NameCarriedWhole(job.source, utf8))
            decided[i] = BatchOutcome::NotLoaded;
        else if (FileExists(job.source))
            sourceKeys[i] = KeyOf(job.source, folders);
        else
            decided[i] = BatchOutcome::Missing;
    }
    BatchSchedule schedule = StartBatchSchedule(sourceKeys, limits);
    for (size_t i = 0; i < count; ++i)
        if (decided[i] != BatchOutcome::Created) SettleBatchPicture(schedule, i, decided[i]);
    return schedule;
}

// How many workers the run can use.
int WorkersFor(const BatchSchedule& schedule) {
    const auto waiting =
        std::count_if(schedule.items.begin(), schedule.items.end(),
                      [](const BatchItem& item) { return item.state == BatchState::Waiting; });
    return static_cast<int>(std::min<int64_t>(schedule.limits.workers, waiting));
}

// The pictures finished since the last look, in whatever order they finished.
void Collect(BatchSchedule& schedule, const Slots& slots) {
    for (size_t i = schedule.reported; i < schedule.next; ++i)
        if (schedule.items[i].state == BatchState::InWork &&
            slots[i]->finished.load(std::memory_order_acquire))
            FinishBatchPicture(schedule, i, slots[i]->outcome);
}

// The next pictures, in list order, each once nothing in work touches its result's file and
// there is room for it.
void HandOut(BatchSchedule& schedule, const Slots& slots, FolderCache& folders, WorkPool& pool,
             const BatchWorker& worker) {
    size_t i = 0;
    while (NextBatchCandidate(schedule, i)) {
        const std::shared_ptr<Slot>& slot = slots[i];
        if (slot->pixels < 0) slot->pixels = PixelsOf(slot->job.source);
        // The result's key is taken anew at each try: a result written since has an identity.
        const NameKey target =
            slot->job.target.empty() ? NameKey{} : KeyOf(slot->job.target, folders);
        if (!HandOutBatchPicture(schedule, i, target, slot->pixels,
                                 static_cast<int64_t>(GetTickCount64())))
            return;
        slot->job.write = BatchMayWriteResult(schedule, i);
        CurrentFile = slot->job.source;
        pool.Run([slot, worker] {
            slot->outcome = worker(slot->job);
            slot->finished.store(true, std::memory_order_release);
        });
    }
}

// The outcomes known, in list order.
void Report(BatchSchedule& schedule, const Slots& slots, const BatchRunHooks& hooks) {
    size_t i = 0;
    while (NextBatchReport(schedule, i)) hooks.report(slots[i]->job, schedule.items[i].outcome);
}

// Waits for a worker to finish, for the thread's input when asked, for the next worker's
// time to run out, or for the longest wait the caller allows.
void Wait(WorkPool& pool, const BatchSchedule& schedule, bool messages, DWORD longest) {
    const int64_t deadline = NextBatchDeadline(schedule);
    DWORD timeout = longest;
    if (deadline >= 0)
        timeout = static_cast<DWORD>(
            std::clamp<int64_t>(deadline - static_cast<int64_t>(GetTickCount64()), 0,
                                std::min<DWORD>(longest, INFINITE - 1)));
    pool.Wait(messages, timeout);
}

} // namespace

BatchOutcome ConvertBatchJob(const BatchJob& job) {
    if (!job.write) {
        ScopedImage picture(LoadPicture(job.source));
        int width = 0, height = 0;
        PictureSize(picture.get(), width, height);
        return picture && PictureSizeAcceptable(width, height) ? BatchOutcome::NotWritten
                                                               : BatchOutcome::NotLoaded;
    }
    const ConvertResult result = ConvertFile(job.source, job.target, job.choices);
    if (job.found) *job.found = result;
    switch (result.status) {
    case 0: return BatchOutcome::Created;
    case 1: return BatchOutcome::NotLoaded;
    default: return BatchOutcome::NotWritten;
    }
}

int RunBatchJobs(std::vector<BatchJob> jobs, const BatchWorker& worker, const BatchLimits& limits,
                 const BatchRunHooks& hooks) {
    const bool utf8 = AnsiIsUtf8();
    FolderCache folders;
    Slots slots;
    BatchSchedule schedule = StartRun(std::move(jobs), utf8, limits, folders, slots);
    bool going = true;
    {
        WorkPool pool(WorkersFor(schedule));
        for (;;) {
            Collect(schedule, slots);
            Report(schedule, slots, hooks);
            HandOut(schedule, slots, folders, pool, worker);
            if (BatchFinished(schedule)) break;
            // The caller is served while the workers go on: once it stops the run, the
            // pictures in work are finished and nothing else is begun.
            Wait(pool, schedule, going && hooks.messages, hooks.longestWait);
            // A worker stuck past its time is left behind: the run, and the process, end
            // without it.
            if (CheckBatchDeadlines(schedule, static_cast<int64_t>(GetTickCount64())))
                pool.LeaveUnfinished();
            if (going && !hooks.carryOn()) {
                going = false;
                StopBatch(schedule);
            }
        }
    }
    CurrentFile.clear();
    return BatchRunStatus(schedule);
}

void RunBatchWith(HWND window, const BatchWorker& worker, const BatchLimits& limits) {
    // The choices of the window when Save was pressed: the threshold, the dithering, invert,
    // and the automatic threshold, found for each picture on its own. Nothing the user does
    // during the run changes the list it works through, nor its choices.
    ConvertChoices choices;
    choices.mono = MonoOptionsFor(CurrentChoices, ReadThreshold(window));
    choices.automatic = CurrentChoices.automatic;
    // Each picture is prepared for the display (background, orientation, size and fit) as the
    // window prepares the one it shows.
    choices.prepare = CurrentPrepare;
    // The format and the place of the results, as the output menu chose them.
    const BatchOutput output = CurrentBatchOutput;
    choices.layout = SaveTypeAt(output.type).layout;
    choices.lvgl = SaveTypeAt(output.type).lvgl;
    const bool utf8 = AnsiIsUtf8();
    std::vector<BatchJob> jobs(static_cast<size_t>(CountNames(FileList)));
    for (size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].source = NameAt(FileList, static_cast<int>(i + 1));
        jobs[i].target = BatchTargetName(jobs[i].source, output);
        jobs[i].choices = choices;
    }

    BatchTally tally;
    bool open = true;
    BatchRunHooks hooks;
    hooks.report = [&](const BatchJob& job, BatchOutcome outcome) {
        if (!open) return; // the window is gone: nothing left to report to
        const std::string status = RecordBatchOutcome(tally, outcome, job.source, job.target, utf8);
        if (!status.empty()) SetStatus(window, status);
    };
    // A close of the main window destroys it: the run then finishes the pictures in work and
    // begins no other, touching the window no more.
    hooks.carryOn = [&] {
        PumpWaitingMessages();
        open = IsWindow(window) != FALSE;
        return open;
    };
    hooks.messages = true;
    RunBatchJobs(std::move(jobs), worker, limits, hooks);
    if (open) {
        PumpWaitingMessages();
        open = IsWindow(window) != FALSE;
    }
    if (!open) return; // the main window is gone: nothing left to report to

    SetStatus(window, BatchSummary(tally));
    const std::string log = BatchLogText(tally);
    if (!log.empty())
        MessageBoxW(window, AnsiToWide(log).c_str(), L"Log", MB_OK | MB_ICONEXCLAMATION);
}
