#include "app/batch.h"

#include "app/convert.h"
#include "app/decode.h"
#include "app/render.h"
#include "app/state.h"
#include "app/status.h"
#include "core/batch_names.h"
#include "core/choices.h"
#include "core/batch_report.h"
#include "core/controls.h"
#include "core/dpi.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/paths.h"
#include "core/picture_header.h"
#include "core/picture_size.h"
#include "core/text.h"
#include "win/dialog.h"
#include "win/file_identity.h"
#include "win/files.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/work_pool.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

bool Running = false;

// The sum of the pixels of the pictures in work at once: no more than the largest picture
// the program takes on alone, so that converting several at a time never needs more
// memory than converting the largest one.
constexpr int64_t kPixelsInWork = kMaxPicturePixels;

// What a picture in work would cost: the pixels its header declares, or all of the budget
// when the first bytes of the file do not tell.
int64_t PixelsOf(const std::string& source) {
    DeclaredSize d;
    if (!ReadFileDeclaredSize(AnsiToWide(source), d) || !d.known || d.width <= 0 || d.height <= 0 ||
        !PictureSizeAcceptable(d.width, d.height))
        return kPixelsInWork;
    return std::min(kPixelsInWork, std::max(d.width * d.height, d.decodedPixels));
}

// How the run compares a name with the others.
NameKey KeyOf(const std::string& name, FolderCache& folders) {
    std::wstring full = FullPathOf(AnsiToWide(name));
    if (full.empty()) full = AnsiToWide(name);
    return NameKeyOf(full, folders);
}

// True when the file is a picture the program can take: one it may not write the result
// of is still loaded, so that it fails as what it is.
bool Loads(const std::string& source) {
    ScopedImage picture(LoadPicture(source));
    int width = 0, height = 0;
    PictureSize(picture.get(), width, height);
    return picture && PictureSizeAcceptable(width, height);
}

// One name of the run.
struct Picture {
    std::string source, target;
    NameKey targetKey;
    bool write = false; // may write its result
    int64_t pixels = 0; // its cost while in work
    BatchOutcome outcome = BatchOutcome::Missing;
    std::atomic<bool> finished{false}; // the outcome is known (set by a worker)
    bool collected = false;            // the run has taken the outcome into its bookkeeping
};

// The work on one picture, run by a worker.
void Convert(Picture& p, const ConvertChoices& choices) {
    if (p.write) {
        switch (ConvertFile(p.source, p.target, choices).status) {
        case 0: p.outcome = BatchOutcome::Created; break;
        case 1: p.outcome = BatchOutcome::NotLoaded; break;
        default: p.outcome = BatchOutcome::NotWritten; break;
        }
    } else {
        p.outcome = Loads(p.source) ? BatchOutcome::NotWritten : BatchOutcome::NotLoaded;
    }
    p.finished.store(true, std::memory_order_release);
}

} // namespace

int BatchWorkers() {
    return ProcessorCount();
}

bool BatchRunning() {
    return Running;
}

void OnBatchFiles(HWND window) {
    for (int id : {IDC_SOURCE_CAPTION, IDC_RESULT_CAPTION, IDC_SOURCE_VIEW, IDC_RESULT_VIEW})
        if (HWND control = GetDlgItem(window, id)) DestroyWindow(control);
    EnableWindow(GetDlgItem(window, IDC_PASTE), FALSE);
    EnableWindow(GetDlgItem(window, IDC_LOAD), FALSE);
    HWND save = GetDlgItem(window, IDC_SAVE);
    SetWindowTextAnsi(save, BatchSaveCaption(CountNames(FileList)));
    EnableWindow(save, TRUE);
    PlaceBatchLayout(window);
    // No caption here names the choices in use: the status line does, at rest.
    SetStatusUtf8(window, BatchRestStatusText(CurrentChoices, CurrentPrepare, ChosenHeaderLayout,
                                              ChosenLvglVersion));
}

void PlaceBatchLayout(HWND window) {
    const int dpi = DialogDpi(window);
    const auto s = [dpi](int v) { return ScaleForDpi(v, dpi); };
    SetWindowPos(GetDlgItem(window, IDC_HELP), nullptr, s(kBatchHelpX), s(kBatchHelpY), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(GetDlgItem(window, IDC_STATUS), nullptr, s(kBatchStatusX), s(kBatchStatusY), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const Rect client = BatchClientArea(dpi);
    SetClientSize(window, client.w, client.h);
}

void RunBatch(HWND window) {
    // One run at a time: a second Save arrives through the run's own message handling.
    if (Running) return;
    Running = true;
    // The names as they were when Save was pressed: nothing the user does during the
    // run changes the list it works through.
    const std::string names = FileList;
    const size_t count = static_cast<size_t>(CountNames(names));
    const bool utf8 = AnsiIsUtf8();
    // The choices of the window when Save was pressed: the threshold, the dithering, invert,
    // and the automatic threshold, found for each picture on its own.
    ConvertChoices choices;
    choices.mono = MonoOptionsFor(CurrentChoices, ReadThreshold(window));
    choices.automatic = CurrentChoices.automatic;

    // Which names reach a file is taken at the start, with the identity of every source:
    // a result of the run is not taken for a source it was not.
    std::vector<Picture> pictures(count);
    std::vector<NameKey> sourceKeys(count);
    FolderCache folders;
    size_t toConvert = 0;
    for (size_t i = 0; i < count; ++i) {
        Picture& p = pictures[i];
        p.source = NameAt(names, static_cast<int>(i + 1));
        p.target = TargetName(p.source);
        if (!NameCarriedWhole(p.source, utf8)) {
            p.outcome = BatchOutcome::NotLoaded; // the name cannot reach the file system whole
        } else if (FileExists(p.source)) {
            sourceKeys[i] = KeyOf(p.source, folders);
            ++toConvert;
            continue;
        }
        p.finished = true;
        p.collected = true;
    }
    BatchNames plan = StartBatchNames(sourceKeys);

    BatchTally tally;
    bool open = true;
    {
        const int workers = static_cast<int>(std::min<size_t>(BatchWorkers(), toConvert));
        WorkPool pool(workers);
        size_t next = 0, reported = 0;
        int inWork = 0;
        int64_t pixelsInWork = 0;
        for (;;) {
            // The pictures finished since the last look are taken into the bookkeeping, in
            // whatever order they finished.
            for (size_t i = reported; i < next; ++i) {
                Picture& p = pictures[i];
                if (p.collected || !p.finished.load(std::memory_order_acquire)) continue;
                p.collected = true;
                EndBatchWork(plan, i, p.outcome == BatchOutcome::Created);
                --inWork;
                pixelsInWork -= p.pixels;
            }
            // They are reported in list order.
            for (; open && reported < count && pictures[reported].collected; ++reported) {
                const Picture& p = pictures[reported];
                const std::string status =
                    RecordBatchOutcome(tally, p.outcome, p.source, p.target, utf8);
                if (!status.empty()) SetStatus(window, status);
            }
            // The next pictures are handed out in list order, each once nothing in work
            // touches its result's file and there is room for it.
            for (; open && next < count && inWork < workers; ++next) {
                Picture& p = pictures[next];
                if (p.collected) continue; // decided at the start
                p.targetKey = KeyOf(p.target, folders);
                if (BatchTargetBusy(plan, p.targetKey)) break;
                if (p.pixels == 0) p.pixels = PixelsOf(p.source);
                if (inWork > 0 && pixelsInWork + p.pixels > kPixelsInWork) break;
                p.write = BatchMayWrite(plan, next, p.targetKey);
                BeginBatchWork(plan, next, p.targetKey);
                ++inWork;
                pixelsInWork += p.pixels;
                CurrentFile = p.source;
                pool.Run([&p, &choices] { Convert(p, choices); });
            }
            if (open ? reported == count : inWork == 0) break;
            if (!open) {
                pool.Wait(false);
                continue;
            }
            // The window is served while the workers go on. A close of the main window
            // destroys it: the run then finishes the pictures in work and begins no other,
            // touching the window no more.
            pool.Wait(true);
            PumpWaitingMessages();
            open = IsWindow(window) != FALSE;
        }
    }
    if (open) {
        PumpWaitingMessages();
        open = IsWindow(window) != FALSE;
    }
    CurrentFile.clear();
    Running = false;
    if (!open) return; // the main window is gone: nothing left to report to

    SetStatus(window, BatchSummary(tally));
    const std::string log = BatchLogText(tally);
    if (!log.empty())
        MessageBoxW(window, AnsiToWide(log).c_str(), L"Log", MB_OK | MB_ICONEXCLAMATION);
}
