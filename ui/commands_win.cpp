/*
 * Carries out the main window's threshold, save and teardown commands. The slider's position is
 * the threshold: both threshold handlers bring the label into line with it, and render again only
 * while SourceImage is set. Saving goes to a batch or to one dialog by the number of names in
 * FileList; a single save reports in the status line or an error box.
 */
#include "app/file_list.h"
#include "app/globals_win.h"
#include "app/runs_win.h"
#include "app/startup_win.h"
#include "core/paths.h"
#include "core/picture_win.h"
#include "core/save_dialog_win.h"
#include "ui/controls.h"
#include "ui/dialog_win.h"
#include "ui/ids.h"
#include "ui/main_window_win.h"

#include <commctrl.h>

int ReadThreshold(HWND window) {
    return static_cast<int>(SendDlgItemMessageW(window, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
}

void SetStatus(HWND window, const char* text) {
    if (HWND status = GetDlgItem(window, IDC_STATUS)) SetWindowTextAnsi(status, text);
}

void SetStatus(HWND window, const std::string& text) {
    SetStatus(window, text.c_str());
}

void ShowErrorBox(HWND owner, const std::string& text) {
    MessageBoxW(owner, AnsiToWide(text).c_str(), L"Error", MB_OK | MB_ICONEXCLAMATION);
}

void OnThresholdScroll(HWND window, HWND slider) {
    // A window's own scroll bar sends no control handle, so null is turned away like other
    // controls.
    if (!slider || GetDlgCtrlID(slider) != IDC_THRESHOLD) return;
    const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    SetWindowTextAnsi(GetDlgItem(window, IDC_THRESHOLD_LABEL), ThresholdLabelText(position));
    if (SourceImage) RenderResult(window, position);
}

void OnThresholdLabel(HWND window) {
    // TBM_SETPOS sends no scroll message, so the label and result are updated here too.
    SendDlgItemMessageW(window, IDC_THRESHOLD, TBM_SETPOS, TRUE, 128);
    SetWindowTextAnsi(GetDlgItem(window, IDC_THRESHOLD_LABEL), ThresholdLabelText(128));
    if (SourceImage) RenderResult(window, 128);
}

void OnSaveCommand(HWND window) {
    // Two names start a batch; one or none takes the single save.
    if (CountNames(FileList) > 1)
        RunBatch(window);
    else
        OnSaveOne(window);
}

void OnSaveOne(HWND window) {
    if (!SourceImage) return;
    const std::string chosen = TrimBlanks(AskSaveName(window, TargetName(CurrentFile)));
    if (chosen.empty()) return; // cancelled: the status line keeps its text
    HWND resultView = GetDlgItem(window, IDC_RESULT_VIEW);
    // Never written under a cut name, never reported as saved when it was not.
    if (!resultView || CharCount(chosen, AnsiIsUtf8()) > kMaxPathChars ||
        SaveWindowBitmap(chosen.c_str(), resultView, BI_RGB, 1) != 1) {
        ShowErrorBox(window, "Could not write " + chosen);
        return;
    }
    SetStatus(window, " Saved as " + ShortenPath(chosen, AnsiIsUtf8()));
}

void OnMainDestroy(HWND window) {
    DragAcceptFiles(window, FALSE);
    if (SourceImage) Gdiplus::DllExports::GdipDisposeImage(SourceImage);
    // Cleared so that handlers testing SourceImage do not use the disposed picture.
    SourceImage = nullptr;
}
