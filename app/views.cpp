#include "app/views.h"

#include "core/controls.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/picture_size.h"
#include "win/canvas.h"
#include "win/dialog.h"
#include "win/dpi.h"
#include "win/tooltip.h"

#include <memory>

namespace {

// The layout for a W x H picture at the window's DPI, within its monitor's work area.
PreviewLayout LayoutFor(HWND window, int width, int height) {
    const int dpi = DialogDpi(window);
    const WorkArea work = WorkAreaFor(window, dpi);
    return ComputePreviewLayout(width, height, dpi, WindowFrame(window), &work);
}

void Place(HWND control, const ::Rect& r) {
    SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceCaptions(HWND window, const PreviewLayout& l) {
    for (int id : {IDC_SOURCE_CAPTION, IDC_RESULT_CAPTION}) {
        if (HWND c = GetDlgItem(window, id)) {
            Place(c, id == IDC_SOURCE_CAPTION ? l.sourceCaption : l.resultCaption);
            RedrawWindow(c, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        }
    }
}

// The views' scroll bars, the help button, the status line and the window itself: the
// window is sized for the layout and, where it would pass the work area's right or bottom
// edge, moved back onto it.
void PlaceAroundViews(HWND window, HWND sv, HWND rv, const PreviewLayout& l) {
    for (HWND view : {sv, rv}) SetViewScrollBars(view, l.scrollHorizontal, l.scrollVertical);
    LinkViews(sv, rv);
    SetWindowPos(GetDlgItem(window, IDC_HELP), nullptr, l.help.x, l.help.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Place(GetDlgItem(window, IDC_STATUS), l.status);
    RECT outer;
    GetWindowRect(window, &outer);
    const ::Rect placed =
        PlaceInWorkArea({outer.left, outer.top, l.windowWidth, l.windowHeight}, WorkAreaOf(window));
    // A minimised window keeps its place.
    const UINT move =
        IsIconic(window) || (placed.x == outer.left && placed.y == outer.top) ? SWP_NOMOVE : 0;
    SetWindowPos(window, nullptr, placed.x, placed.y, l.windowWidth, l.windowHeight,
                 move | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

bool FitViewsToPicture(HWND window, int width, int height) {
    if (!PictureSizeAcceptable(width, height)) return false;
    // Both canvases first: a picture whose canvases cannot be had changes nothing. They are
    // not filled here: DrawSourceView and RenderResult cover them before they are shown,
    // so their memory is touched once, by the drawing.
    std::unique_ptr<Canvas> source = CreateCanvas(width, height, true, false);
    std::unique_ptr<Canvas> result = source ? CreateCanvas(width, height, false, false) : nullptr;
    if (!source || !result) return false;

    const PreviewLayout l = LayoutFor(window, width, height);
    PlaceCaptions(window, l);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    DestroyWindow(GetDlgItem(window, IDC_SOURCE_VIEW));
    HWND sv =
        CreatePictureView(window, IDC_SOURCE_VIEW, "", SourceViewStyle(), l.sourceView.x,
                          l.sourceView.y, l.sourceView.w, l.sourceView.h, true, std::move(source));
    DestroyWindow(GetDlgItem(window, IDC_RESULT_VIEW));
    HWND rv =
        CreatePictureView(window, IDC_RESULT_VIEW, "", ResultViewStyle(), l.resultView.x,
                          l.resultView.y, l.resultView.w, l.resultView.h, false, std::move(result));
    if (!sv || !rv) {
        // The windows themselves could not be made: leave no half-built pair behind.
        DestroyWindow(sv);
        DestroyWindow(rv);
        return false;
    }
    SendMessageW(sv, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(rv, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetTooltip(rv, kResultViewHint);
    PlaceAroundViews(window, sv, rv, l);
    return true;
}

void ArrangeViews(HWND window) {
    HWND sv = GetDlgItem(window, IDC_SOURCE_VIEW), rv = GetDlgItem(window, IDC_RESULT_VIEW);
    const Canvas* canvas = CanvasOf(sv);
    if (!canvas || !CanvasOf(rv)) return;
    const PreviewLayout l = LayoutFor(window, canvas->width, canvas->height);
    PlaceCaptions(window, l);
    Place(sv, l.sourceView);
    Place(rv, l.resultView);
    PlaceAroundViews(window, sv, rv, l);
}
