#include "app/commands.h"

#include "app/batch.h"
#include "app/choices.h"
#include "app/export.h"
#include "app/render.h"
#include "app/save_dialog.h"
#include "app/state.h"
#include "app/status.h"
#include "app/views.h"
#include "core/controls.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/paths.h"
#include "core/save_types.h"
#include "win/text.h"

#include <commctrl.h>

void OnThresholdScroll(HWND window, HWND slider) {
    if (!slider || GetDlgCtrlID(slider) != IDC_THRESHOLD) return;
    const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    SetWindowTextAnsi(GetDlgItem(window, IDC_THRESHOLD_LABEL), ThresholdLabelText(position));
    TakeThresholdByHand(window);
    if (SourceImage) RenderResult(window, position);
}

void OnThresholdLabel(HWND window) {
    SetThreshold(window, 128);
    TakeThresholdByHand(window);
    if (SourceImage) RenderResult(window, 128);
}

void OnZoomCommand(HWND window, int command) {
    const int zoom =
        command == IDM_ZOOM_RESET ? 1 : NextZoom(CurrentZoom, command == IDM_ZOOM_IN ? 1 : -1);
    ZoomViews(window, zoom);
    SetStatusUtf8(window, ZoomStatusText(zoom));
}

void OnSaveCommand(HWND window) {
    if (CountNames(FileList) > 1)
        RunBatch(window);
    else
        OnSaveOne(window);
}

void OnSaveOne(HWND window) {
    // Nothing to save: no picture, or no view holding its result (the batch layout, which a
    // failed paste leaves with the paste marker in FileList).
    HWND resultView = GetDlgItem(window, IDC_RESULT_VIEW);
    if (!SourceImage || !resultView) return;
    const SaveAnswer answer = AskSaveName(window, TargetName(CurrentFile));
    const std::string typed = TrimBlanks(answer.name);
    if (typed.empty()) return; // cancelled: the status line keeps its text
    SaveTarget target = ResolveSaveName(typed, answer.type);
    target.choices.names = AnsiIsUtf8() ? NameText::Utf8 : NameText::CodePage;
    const std::string& chosen = target.name;
    // Never written under a cut name, never reported as saved when it was not.
    const std::string fileName = WritableName(chosen, AnsiIsUtf8());
    if (fileName.empty() ||
        SaveResultFile(fileName, resultView, target.choices, ResultNote(window)) != 1) {
        ShowErrorBox(window, "Could not write " + chosen);
        return;
    }
    // The layout or LVGL version a save chose stays in use, and the caption names it.
    if (target.format == OutputFormat::CHeader) ChosenHeaderLayout = target.choices.layout;
    if (target.format == OutputFormat::Lvgl) ChosenLvglVersion = target.choices.lvgl;
    ShowResultCaption(window);
    SetStatus(window, " Saved as " + ShortenPath(chosen, AnsiIsUtf8()));
}

void OnMainDestroy(HWND window) {
    DragAcceptFiles(window, FALSE);
    ReplaceSourceImage(nullptr);
}
