#include "app/batch.h"

#include "app/batch_run.h"
#include "app/convert.h"
#include "app/decode.h"
#include "app/state.h"
#include "app/status.h"
#include "core/batch_report.h"
#include "core/controls.h"
#include "core/dpi.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/picture_size.h"
#include "win/dialog.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/work_pool.h"

namespace {

bool Running = false;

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

BatchLimits BatchRunLimits() {
    BatchLimits limits;
    limits.workers = BatchWorkers();
    limits.budgetBytes = BatchMemoryBudget(AvailablePhysicalMemory(), ProcessorCount());
    return limits;
}

void RunBatch(HWND window) {
    // One run at a time: a second Save arrives through the run's own message handling.
    if (Running) return;
    Running = true;
    RunBatchWith(window, ConvertBatchJob, BatchRunLimits());
    Running = false;
}
