#include "core/batch_schedule.h"

#include "core/picture_size.h"

#include <algorithm>

int64_t BatchMemoryBudget(int64_t availablePhysicalBytes, int processors) {
    const int64_t useful = std::max(1, processors) * kBatchBytesPerProcessor;
    return std::max<int64_t>(0, std::min(availablePhysicalBytes / 4, useful));
}

int64_t BatchTimeLimit(const BatchLimits& limits, int64_t pixels) {
    if (pixels <= 0) pixels = kMaxPicturePixels;
    return limits.baseMilliseconds + pixels * limits.millisecondsPerMegapixel / 1000000;
}

BatchSchedule StartBatchSchedule(const std::vector<NameKey>& sources, const BatchLimits& limits) {
    BatchSchedule schedule;
    schedule.limits = limits;
    schedule.limits.workers = std::max(1, limits.workers);
    schedule.names = StartBatchNames(sources);
    schedule.items.resize(sources.size());
    return schedule;
}

void SettleBatchPicture(BatchSchedule& schedule, size_t index, BatchOutcome outcome) {
    BatchItem& item = schedule.items[index];
    if (item.state != BatchState::Waiting) return;
    item.state = BatchState::Settled;
    item.outcome = outcome;
}

namespace {

// Pictures decided at the start are passed over by the hand-out (unless the run has
// stopped): they are reported in their turn.
void PassSettled(BatchSchedule& schedule) {
    if (schedule.stopped) return;
    while (schedule.next < schedule.items.size() &&
           schedule.items[schedule.next].state == BatchState::Settled)
        ++schedule.next;
}

// The picture leaves the work the run waits for.
void LeaveWork(BatchSchedule& schedule, BatchItem& item, BatchOutcome outcome) {
    item.state = BatchState::Settled;
    item.outcome = outcome;
    --schedule.inWork;
    schedule.bytesInWork -= item.bytes;
}

} // namespace

bool NextBatchCandidate(BatchSchedule& schedule, size_t& index) {
    if (schedule.stopped) return false;
    PassSettled(schedule);
    if (schedule.next == schedule.items.size() || schedule.inWork >= schedule.limits.workers)
        return false;
    index = schedule.next;
    return true;
}

bool HandOutBatchPicture(BatchSchedule& schedule, size_t index, const NameKey& target,
                         int64_t pixels, int64_t now) {
    BatchItem& item = schedule.items[index];
    if (schedule.stopped || index != schedule.next || item.state != BatchState::Waiting)
        return false;
    if (BatchTargetBusy(schedule.names, target)) return false;
    // A picture whose size is not known may be as large as any: it takes the whole budget.
    const int64_t bytes = pixels > 0 ? pixels * kBatchBytesPerPixel : schedule.limits.budgetBytes;
    if (schedule.inWork > 0 && schedule.bytesInWork + bytes > schedule.limits.budgetBytes)
        return false;
    item.write = BatchMayWrite(schedule.names, index, target);
    BeginBatchWork(schedule.names, index, target);
    item.state = BatchState::InWork;
    item.bytes = bytes;
    item.pixels = pixels;
    item.deadline = now + BatchTimeLimit(schedule.limits, pixels);
    ++schedule.inWork;
    schedule.bytesInWork += bytes;
    ++schedule.next;
    return true;
}

bool BatchMayWriteResult(const BatchSchedule& schedule, size_t index) {
    return schedule.items[index].write;
}

void FinishBatchPicture(BatchSchedule& schedule, size_t index, BatchOutcome outcome) {
    BatchItem& item = schedule.items[index];
    if (item.state != BatchState::InWork) return; // overran: already reported as not loaded
    EndBatchWork(schedule.names, index, outcome == BatchOutcome::Created);
    LeaveWork(schedule, item, outcome);
}

bool NextBatchReport(BatchSchedule& schedule, size_t& index) {
    PassSettled(schedule);
    if (schedule.reported >= schedule.next) return false;
    BatchItem& item = schedule.items[schedule.reported];
    if (item.state != BatchState::Settled) return false;
    item.state = BatchState::Reported;
    index = schedule.reported++;
    return true;
}

void StopBatch(BatchSchedule& schedule) {
    schedule.stopped = true;
}

bool CheckBatchDeadlines(BatchSchedule& schedule, int64_t now) {
    bool overrun = false;
    for (BatchItem& item : schedule.items) {
        if (item.state != BatchState::InWork || now < item.deadline) continue;
        // Its worker may still hold its result's file: the names keep it in work, so that
        // nothing is handed out over it (and nothing is, from now on).
        LeaveWork(schedule, item, BatchOutcome::NotLoaded);
        overrun = true;
    }
    if (!overrun) return false;
    schedule.overrun = true;
    if (!schedule.stopped) {
        // A worker stuck in the decoder may hold what the decoder needs: no other picture
        // is decoded, and those still to come are not loaded.
        for (size_t i = schedule.next; i < schedule.items.size(); ++i)
            SettleBatchPicture(schedule, i, BatchOutcome::NotLoaded);
        schedule.next = schedule.items.size();
    }
    schedule.stopped = true;
    return true;
}

int64_t NextBatchDeadline(const BatchSchedule& schedule) {
    int64_t earliest = -1;
    for (const BatchItem& item : schedule.items)
        if (item.state == BatchState::InWork && (earliest < 0 || item.deadline < earliest))
            earliest = item.deadline;
    return earliest;
}

bool BatchFinished(const BatchSchedule& schedule) {
    if (schedule.inWork > 0) return false;
    return schedule.stopped ? schedule.reported >= schedule.next
                            : schedule.reported == schedule.items.size();
}

int BatchRunStatus(const BatchSchedule& schedule) {
    int status = 0;
    for (const BatchItem& item : schedule.items) {
        if (item.state != BatchState::Reported) continue;
        if (item.outcome == BatchOutcome::Missing || item.outcome == BatchOutcome::NotLoaded)
            return 1;
        if (item.outcome == BatchOutcome::NotWritten) status = 2;
    }
    return status;
}
