#include "app/batch.h"

#include "app/decode.h"
#include "app/picture.h"
#include "app/render.h"
#include "app/save.h"
#include "app/state.h"
#include "app/status.h"
#include "core/batch_names.h"
#include "core/batch_report.h"
#include "core/controls.h"
#include "core/dpi.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/paths.h"
#include "core/text.h"
#include "win/canvas.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/text.h"

#include <commctrl.h>

#include <vector>

namespace {

constexpr DWORD kWorkWindowStyle =
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_NOFAILCREATE | DS_SETFONT | DS_3DLOOK;
constexpr DWORD kWorkSliderStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_BOTH | TBS_NOTICKS;

bool Running = false;
HWND BatchWorkWindow = nullptr;

// The minimised window the pictures are converted on, at their full size. Its slider,
// above its client area, holds the run's threshold; the views come with each picture.
HWND CreateBatchWorkWindow(HWND owner, int threshold) {
    HWND work = CreateTemplateDialog(owner, kWorkWindowStyle, 0, 10, 10);
    if (!work) return nullptr;
    SetWindowTextAnsi(work, "Duskmoor");
    SetInitialShowState(work, SW_MINIMIZE);
    HWND slider =
        AddControl(work, TRACKBAR_CLASSA, "", IDC_THRESHOLD, kWorkSliderStyle, 0, -30, 96, 20);
    if (!slider) { // without it the run could not hold its threshold
        DestroyWindow(work);
        return nullptr;
    }
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    SendMessageW(slider, TBM_SETPOS, TRUE, threshold);
    // Shown without taking the activation: the user goes on working in the main window.
    ShowModeless(work, SW_SHOWMINNOACTIVE);
    return work;
}

// True when the work window's views already hold canvases of the picture's size.
bool ViewsFitPicture(HWND work, Gdiplus::GpImage* picture) {
    int width = 0, height = 0;
    PictureSize(picture, width, height);
    const Canvas* source = CanvasOf(GetDlgItem(work, IDC_SOURCE_VIEW));
    const Canvas* result = CanvasOf(GetDlgItem(work, IDC_RESULT_VIEW));
    return picture && source && result && source->width == width && source->height == height &&
           result->width == width && result->height == height;
}

// Loads, converts and writes one existing picture on the work window.
BatchOutcome ConvertOne(HWND work, const std::string& source, const std::string& target,
                        bool utf8) {
    if (!work) return BatchOutcome::NotWritten;
    Gdiplus::GpImage* picture = LoadPicture(source);
    if (ViewsFitPicture(work, picture)) {
        // The same size as the last picture: its views and canvases are drawn over.
        ReplaceSourceImage(picture);
        DrawSourceView(work);
    } else if (!AcceptPicture(work, picture, false)) {
        return BatchOutcome::NotLoaded;
    }
    // Success is this run's own write: a file left from before does not count.
    const std::string fileName = WritableName(target, utf8);
    const bool written =
        !fileName.empty() &&
        SaveViewCanvas(fileName.c_str(), GetDlgItem(work, IDC_RESULT_VIEW), BI_RGB, 1) == 1;
    return written ? BatchOutcome::Created : BatchOutcome::NotWritten;
}

// The full path a name stands for, as the run compares names (the name itself when it has
// none).
std::string FullName(const std::string& name) {
    const std::wstring full = FullPathOf(AnsiToWide(name));
    return full.empty() ? name : WideToAnsi(full);
}

} // namespace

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
    SetStatus(window, " Ready");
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
    // One run at a time (a second Save arrives through the run's own yields), and never
    // on a console run's list.
    if (Running || AsksForConsoleRun(FileList)) return;
    Running = true;
    // The names as they were when Save was pressed: nothing the user does during the
    // run changes the list it works through.
    const std::string names = FileList;
    const int count = CountNames(names);
    const bool utf8 = AnsiIsUtf8();
    BatchWorkWindow = CreateBatchWorkWindow(window, ReadThreshold(window));

    // Each yield may hand a close of the main window to the system, which destroys the
    // main window, the work window it owns and SourceImage: the run then ends at once,
    // touching none of them again.
    auto yield = [window]() {
        PumpWaitingMessages();
        return IsWindow(window) != FALSE;
    };
    std::vector<std::string> sources;
    for (int i = 1; i <= count; ++i) sources.push_back(FullName(NameAt(names, i)));
    BatchNames results = StartBatchNames(sources);
    BatchTally tally;
    bool open = true;
    for (int i = 1; i <= count && open; ++i) {
        CurrentFile = NameAt(names, i);
        const std::string target = TargetName(CurrentFile);
        BatchOutcome outcome = BatchOutcome::Missing;
        if (!NameCarriedWhole(CurrentFile, utf8)) {
            outcome = BatchOutcome::NotLoaded; // the name cannot reach the file system whole
        } else if (FileExists(CurrentFile)) {
            // Never over this run's own earlier result or a source still to come.
            const std::string fullTarget = FullName(target);
            outcome = BatchMayWrite(results, static_cast<size_t>(i - 1), fullTarget)
                          ? ConvertOne(BatchWorkWindow, CurrentFile, target, utf8)
                          : BatchOutcome::NotWritten;
            if (outcome == BatchOutcome::Created) RecordBatchWrite(results, fullTarget);
            // The picture's file is written before the window may go: a close during
            // the run never leaves the current picture half done.
            if (outcome == BatchOutcome::Created || outcome == BatchOutcome::NotWritten)
                open = yield();
        }
        if (!open) break;
        const std::string status = RecordBatchOutcome(tally, outcome, CurrentFile, target, utf8);
        if (!status.empty()) SetStatus(window, status);
        open = yield();
    }

    if (IsWindow(BatchWorkWindow)) DestroyWindow(BatchWorkWindow);
    BatchWorkWindow = nullptr;
    if (open) open = yield();
    CurrentFile.clear();
    Running = false;
    if (!open) return; // the main window is gone: nothing left to report to

    SetStatus(window, BatchSummary(tally));
    const std::string log = BatchLogText(tally);
    if (!log.empty())
        MessageBoxW(window, AnsiToWide(log).c_str(), L"Log", MB_OK | MB_ICONEXCLAMATION);
}
