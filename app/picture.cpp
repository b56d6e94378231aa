#include "app/picture.h"

#include "app/decode.h"
#include "app/render.h"
#include "app/state.h"
#include "app/status.h"
#include "app/views.h"
#include "core/controls.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/paths.h"
#include "core/road_choices.h"
#include "win/canvas.h"
#include "win/dialog.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/tooltip.h"

using namespace Gdiplus;

namespace {

// A side that follows the picture's aspect leaves the sizes a picture may have.
const char kNoSizeError[] = "Error converting image: the size chosen does not suit this picture";

void ReportLoadFailure(HWND window) {
    SetStatus(window, " Ready");
    ShowErrorBox(window, "Error loading image");
}

// Draws SourceImage into the views. A fault inside the decoder while it gives the pixels
// leaves a picture that cannot be trusted to draw again, and a blank result that would be
// saved as if it were the picture's: the picture is abandoned and the window shows none.
bool ShowSourceImage(HWND window) {
    if (DrawSourceView(window)) return true;
    AbandonPicture(TakeSourceImage());
    ShowNoPicture(window);
    return false;
}

} // namespace

void CrossHatchViews(HWND window) {
    for (int id : {IDC_SOURCE_VIEW, IDC_RESULT_VIEW}) {
        HWND view = GetDlgItem(window, id);
        Canvas* canvas = FitCanvasToView(view);
        if (!canvas) continue;
        ScopedGdiObject hatch(CreateHatchBrush(HS_DIAGCROSS, RGB(255, 255, 255)));
        SetBkMode(canvas->dc, OPAQUE);
        SetBkColor(canvas->dc, GetSysColor(COLOR_BTNFACE));
        FillCanvas(*canvas, static_cast<HBRUSH>(hatch.get()));
        RepaintView(view);
    }
}

void ShowNoPicture(HWND window) {
    CurrentFile.clear();
    const int dpi = DialogDpi(window);
    const WPARAM font = SendMessageW(window, WM_GETFONT, 0, 0);
    for (const ControlSpec& c : kMainControls) {
        const bool view = c.id == IDC_SOURCE_VIEW || c.id == IDC_RESULT_VIEW;
        if (!view && c.id != IDC_SOURCE_CAPTION && c.id != IDC_RESULT_CAPTION && c.id != IDC_HELP &&
            c.id != IDC_STATUS)
            continue; // not moved by a picture's layout
        const ::Rect r = ScaleRectForDpi({c.x, c.y, c.width, c.height}, dpi);
        if (view) {
            // Made again as at the start: a picture's views carry its scroll bars and links.
            DestroyWindow(GetDlgItem(window, c.id));
            HWND made = CreatePictureView(window, c.id, c.text, c.style, r.x, r.y, r.w, r.h,
                                          c.id == IDC_SOURCE_VIEW);
            if (made) SendMessageW(made, WM_SETFONT, font, FALSE);
        } else {
            SetWindowPos(GetDlgItem(window, c.id), nullptr, r.x, r.y, r.w, r.h,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    SetTooltip(GetDlgItem(window, IDC_RESULT_VIEW), kResultViewHint);
    SetDialogClientSize(window, kMainClientWidth, kMainClientHeight);
    CrossHatchViews(window);
    InvalidateRect(window, nullptr, TRUE);
}

bool AcceptPicture(HWND window, GpImage* picture) {
    ScopedImage owned(picture);
    int width = 0, height = 0, shownWidth = 0, shownHeight = 0;
    PictureSize(picture, width, height);
    if (picture && !ShownPictureSize(picture, shownWidth, shownHeight)) {
        // The size chosen, with a side following this picture's aspect, has no room for it.
        SetStatus(window, " Ready");
        ShowErrorBox(window, kNoSizeError);
        return false;
    }
    if (!picture || !FitViewsToPicture(window, shownWidth, shownHeight)) {
        ReportLoadFailure(window);
        return false;
    }
    ReplaceSourceImage(owned.release());
    if (!ShowSourceImage(window)) {
        ReportLoadFailure(window);
        return false;
    }
    SetStatus(window, " Loaded " + ShortenPath(CurrentFile, AnsiIsUtf8()) + " (" +
                          std::to_string(width) + "x" + std::to_string(height) + ")");
    return true;
}

bool AdoptPastedBitmap(HWND window, HBITMAP pasted) {
    GpBitmap* bitmap = nullptr;
    bool made;
    {
        ScopedGdiObject owned(pasted);
        made = owned && DllExports::GdipCreateBitmapFromHBITMAP(pasted, nullptr, &bitmap) == Ok;
    }
    int shownWidth = 0, shownHeight = 0;
    if (made && !ShownPictureSize(bitmap, shownWidth, shownHeight)) {
        // No size to show the pasted picture at: the window is left as it was, and the paste
        // reported as failed.
        DllExports::GdipDisposeImage(bitmap);
        made = false;
    }
    if (made) {
        // The pasted picture replaces the current one, which is released; the views were
        // laid out for the bitmap's own size, and a preparation may want another.
        ReplaceSourceImage(bitmap);
        if (PreparedCanvasInUse(CurrentPrepare)) FitViewsToPicture(window, shownWidth, shownHeight);
    } else if (SourceImage) {
        // The views were laid out for the pasted bitmap: lay them out for the picture kept.
        int width, height;
        ShownPictureSize(SourceImage, width, height);
        FitViewsToPicture(window, width, height);
    }
    const bool shown = ShowSourceImage(window);
    return made && shown;
}

bool ShowPrepared(HWND window, const PrepareOptions& options) {
    const bool views = GetDlgItem(window, IDC_SOURCE_VIEW) && GetDlgItem(window, IDC_RESULT_VIEW);
    if (!SourceImage || !views) {
        // Nothing shown to prepare: the choice waits for the next picture.
        CurrentPrepare = options;
        ShowSourceCaption(window);
        return true;
    }
    const PrepareOptions before = CurrentPrepare;
    CurrentPrepare = options;
    int width = 0, height = 0;
    if (!ShownPictureSize(SourceImage, width, height)) {
        CurrentPrepare = before;
        ShowErrorBox(window, kNoSizeError);
        return false;
    }
    if (!FitViewsToPicture(window, width, height)) {
        CurrentPrepare = before;
        ShowErrorBox(window, "Not enough memory for this size");
        return false;
    }
    ShowSourceCaption(window);
    if (!ShowSourceImage(window)) {
        ReportLoadFailure(window);
        return false;
    }
    return true;
}

void EnablePictureCommands(HWND window) {
    SetWindowTextAnsi(GetDlgItem(window, IDC_SAVE), "Save as bitmap");
    for (int id : {IDC_SAVE, IDC_PASTE, IDC_LOAD}) EnableWindow(GetDlgItem(window, id), TRUE);
}

void OnLoadFile(HWND window) {
    const std::string shown = CurrentFile;
    CurrentFile = StripTrailingSeparators(FileList);
    // The name keeps naming the picture on screen; none when no picture is left.
    if (!AcceptPicture(window, LoadPicture(CurrentFile)))
        CurrentFile = SourceImage ? shown : std::string();
    EnablePictureCommands(window);
}
