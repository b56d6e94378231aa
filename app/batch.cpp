/*
 * Sets the main window up for a list of several names, lets the user pick the type and place of
 * the results, and starts the run over the list. The output menu opens by pointer or key, and its
 * choice comes back as a command that changes CurrentBatchOutput, from which the status line is
 * then rebuilt. The layout is recognised by the source view being gone, so OnBatchFiles has to
 * destroy the views before the menu can open. While Running is set, the menu and its commands do
 * nothing.
 */
#include "app/batch.h"

#include "app/batch_run.h"
#include "app/convert.h"
#include "app/decode.h"
#include "app/state.h"
#include "app/status.h"
#include "core/batch_output.h"
#include "core/batch_report.h"
#include "core/controls.h"
#include "core/dpi.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/picture_size.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/folder_dialog.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/work_pool.h"

#include <windowsx.h>

namespace {

// Holds until RunBatchWith returns, so it is still true while the "Log" box at the end is open.
bool Running = false;

// The output menu with the check marks of the output in use; nullptr when it cannot be had.
HMENU CreateOutputMenu() {
    ScopedMenu menu(CreatePopupMenu());
    if (!menu) return nullptr;
    for (const MenuItemSpec& item : kBatchOutputMenu) {
        const bool ok =
            item.kind == MenuEntry::Separator
                ? AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr) != 0
                : AppendMenuW(menu.get(),
                              MF_STRING | (BatchOutputChecked(CurrentBatchOutput, item.command)
                                               ? MF_CHECKED
                                               : MF_UNCHECKED),
                              static_cast<UINT_PTR>(item.command),
                              AnsiToWide(item.text).c_str()) != 0;
        // One item that fails gives up the whole menu, so a partial one is never shown.
        if (!ok) return nullptr;
    }
    // Ownership passes to the caller, which must destroy the menu; ShowOutputMenu wraps it again
    // at once.
    return menu.release();
}

// The chosen item arrives as WM_COMMAND, as from any menu.
void ShowOutputMenu(HWND window, POINT at) {
    ScopedMenu menu(CreateOutputMenu());
    if (menu)
        TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0,
                       window, nullptr);
}

// Below the Save button, for the keyboard.
void ShowOutputMenuBelowSave(HWND window) {
    RECT r{};
    // Without a Save button GetWindowRect fails and no menu opens.
    if (GetWindowRect(GetDlgItem(window, IDC_SAVE), &r)) ShowOutputMenu(window, {r.left, r.bottom});
}

// The folder picker, opening on the folder in use, else on the first source's folder.
void ChooseFolder(HWND window) {
    std::string initial = CurrentBatchOutput.folder;
    if (initial.empty()) {
        initial = NameAt(FileList, 1);
        const size_t slash = initial.find_last_of("\\/");
        // The slash itself is dropped: "pics\a.png" gives "pics". A bare "a.png" gives empty text,
        // and the picker then gets no starting folder.
        initial = slash == std::string::npos ? std::string() : initial.substr(0, slash);
    }
    const std::wstring folder =
        AskFolder(window, L"Write into folder", L"The batch writes its results into this folder:",
                  initial.empty() ? std::wstring() : FullPathOf(AnsiToWide(initial)));
    if (folder.empty()) return; // cancelled: the output stays as it was
    CurrentBatchOutput.folder = WideToAnsi(folder);
}

} // namespace

// Reads the shared choices as they stand, so call it after a change to them, not before.
void ShowBatchRestStatus(HWND window) {
    SetStatusUtf8(window, BatchRestStatusText(CurrentChoices, CurrentPrepare, ChosenHeaderLayout,
                                              ChosenLvglVersion, CurrentBatchOutput, AnsiIsUtf8()));
}

bool InBatchLayout(HWND window) {
    // Several names are not enough: until OnBatchFiles has run, the source view may still be
    // there.
    return CountNames(FileList) > 1 && !GetDlgItem(window, IDC_SOURCE_VIEW);
}

bool OnBatchContextMenu(HWND window, HWND clicked, LPARAM position) {
    if (!InBatchLayout(window) || BatchRunning()) return false;
    HWND save = GetDlgItem(window, IDC_SAVE);
    // These macros keep the sign, which matters on a monitor left of or above the primary one,
    // where coordinates are negative.
    POINT at = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    const bool keyboard = at.x == -1 && at.y == -1;
    if (keyboard) {
        // A missing Save button is ruled out first, as a null clicked would otherwise equal it.
        if (!save || clicked != save) return false;
        ShowOutputMenuBelowSave(window);
        return true;
    }
    // The status line takes no clicks of its own: its right-clicks are the window's.
    if (clicked != save && clicked != window && clicked != GetDlgItem(window, IDC_STATUS))
        return false;
    ShowOutputMenu(window, at);
    return true;
}

void OnBatchOutputCommand(HWND window, int command) {
    // The command comes after the menu has closed, or straight from a key, so the conditions are
    // tested again here.
    if (!InBatchLayout(window) || BatchRunning()) return;
    if (command == IDM_BATCH_OUTPUT_MENU) {
        ShowOutputMenuBelowSave(window);
        return;
    }
    if (command == IDM_BATCH_FOLDER)
        ChooseFolder(window);
    else
        CurrentBatchOutput = ApplyBatchOutputCommand(CurrentBatchOutput, command);
    // A cancelled folder picker also gets here and shows the unchanged output again.
    ShowBatchRestStatus(window);
}

int BatchWorkers() {
    return ProcessorCount();
}

bool BatchRunning() {
    return Running;
}

void OnBatchFiles(HWND window) {
    // Controls already gone are skipped, so this can run again when the batch layout is already
    // up.
    for (int id : {IDC_SOURCE_CAPTION, IDC_RESULT_CAPTION, IDC_SOURCE_VIEW, IDC_RESULT_VIEW})
        if (HWND control = GetDlgItem(window, id)) DestroyWindow(control);
    EnableWindow(GetDlgItem(window, IDC_PASTE), FALSE);
    EnableWindow(GetDlgItem(window, IDC_LOAD), FALSE);
    HWND save = GetDlgItem(window, IDC_SAVE);
    SetWindowTextAnsi(save, BatchSaveCaption(CountNames(FileList)));
    EnableWindow(save, TRUE);
    PlaceBatchLayout(window);
    // No caption here names the choices in use: the status line does, at rest.
    ShowBatchRestStatus(window);
}

void PlaceBatchLayout(HWND window) {
    const int dpi = DialogDpi(window);
    const auto s = [dpi](int v) { return ScaleForDpi(v, dpi); };
    // The zero width and height are ignored under SWP_NOSIZE: the control moves and keeps its
    // size.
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
    // Available memory is read at each call, so a run's budget follows what is free as it starts.
    limits.budgetBytes = BatchMemoryBudget(AvailablePhysicalMemory(), ProcessorCount());
    return limits;
}

void RunBatch(HWND window) {
    // One run at a time: a second Save arrives through the run's own message handling.
    if (Running) return;
    Running = true;
    // The window may have been destroyed by the time this returns, so nothing after it may use the
    // handle.
    RunBatchWith(window, ConvertBatchJob, BatchRunLimits());
    Running = false;
}
