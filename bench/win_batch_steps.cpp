// One batch run in the window, as bench/win_batch.cpp, with each worker's steps timed: when
// each picture was begun and ended, relative to Save, how long its work took, and how many
// pictures were in work at once. Work that takes as long on every thread as the whole run
// divided by the pictures runs one at a time somewhere.
//
//   [BENCH_WORKERS=N] [BENCH_DECODE_ONLY=1] wine win_batch_steps.exe PICTURE PICTURE...
#include "bench/batch_window.h"
#include "app/batch.h"
#include "app/batch_run.h"
#include "app/decode.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/state.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "win/dialog.h"
#include "win/guards.h"
#include "win/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Span {
    double begun, ended;
};
std::mutex SpansLock;
std::vector<Span> Spans;

bool DecodeOnly = false;

BatchOutcome TimedWork(const BatchJob& job) {
    const double begun = Now();
    int status = 0;
    if (DecodeOnly) {
        ScopedImage picture(LoadPicture(job.source));
        int width = 0, height = 0;
        PictureSize(picture.get(), width, height);
    } else {
        status = ConvertFile(job.source, job.target, job.choices).status;
    }
    const double ended = Now();
    std::lock_guard<std::mutex> hold(SpansLock);
    Spans.push_back({begun, ended});
    return status == 0 ? BatchOutcome::Created : BatchOutcome::NotWritten;
}

} // namespace

int main() {
    int refused = 0;
    HWND window = OpenBatchWindow("win_batch_steps", refused);
    if (!window) return refused;

    BatchLimits limits = BatchRunLimits();
    // BENCH_WORKERS: the workers of the run (one a processor by default).
    char workers[16] = {};
    if (GetEnvironmentVariableA("BENCH_WORKERS", workers, sizeof workers) > 0)
        limits.workers = std::max(1, atoi(workers));
    // BENCH_DECODE_ONLY=1: each worker only decodes its picture (nothing is written).
    DecodeOnly = GetEnvironmentVariableA("BENCH_DECODE_ONLY", workers, sizeof workers) > 0;
    const double start = Now();
    RunBatchWith(window, TimedWork, limits);
    const double end = Now();
    const std::string status = WindowTextOf(GetDlgItem(window, IDC_STATUS));
    double work = 0, firstBegun = 1e30, lastEnded = 0;
    std::vector<std::pair<double, int>> edges;
    for (const Span& s : Spans) {
        work += s.ended - s.begun;
        firstBegun = std::min(firstBegun, s.begun);
        lastEnded = std::max(lastEnded, s.ended);
        edges.push_back({s.begun, 1});
        edges.push_back({s.ended, -1});
    }
    std::sort(edges.begin(), edges.end());
    int inWork = 0, most = 0;
    double overlap = 0; // the time-weighted number of pictures in work
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i > 0) overlap += inWork * (edges[i].first - edges[i - 1].first);
        inWork += edges[i].second;
        most = std::max(most, inWork);
    }
    const size_t n = std::max<size_t>(1, Spans.size());
    std::printf("%zu pictures, %d workers: Save to summary %.1f ms; first begun at %.1f ms, last "
                "ended at %.1f ms; work %.2f ms a picture; in work at once: %.2f on average, "
                "%d at most (%s)\n",
                Spans.size(), limits.workers, end - start, firstBegun - start, lastEnded - start,
                work / static_cast<double>(n), overlap / std::max(1e-9, lastEnded - firstBegun),
                most, status.c_str());
    EndDialogRun(window, 0);
    return 0;
}
