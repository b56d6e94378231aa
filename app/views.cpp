#include "app/views.h"

#include "app/state.h"
#include "app/status.h"
#include "core/choices.h"
#include "core/controls.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/picture_size.h"
#include "core/road_choices.h"
#include "win/canvas.h"
#include "win/dialog.h"
#include "win/dpi.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/tooltip.h"

#include <memory>
#include <string>

namespace {

// The layout for a W x H picture at a zoom and the window's DPI, within its monitor's work
// area.
PreviewLayout LayoutFor(HWND window, int width, int height, int zoom) {
    const int dpi = DialogDpi(window);
    const WorkArea work = WorkAreaFor(window, dpi);
    return ComputePreviewLayout(width, height, dpi, WindowFrame(window), &work, zoom);
}

// The width a text takes in a control's font.
int TextWidthIn(HWND control, const std::string& utf8) {
    ScopedWindowDc dc(control);
    if (!dc.get()) return 0;
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font ? SelectObject(dc.get(), font) : nullptr;
    const std::wstring wide = CodePageToWide(CP_UTF8, utf8);
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &size);
    if (old) SelectObject(dc.get(), old);
    return size.cx;
}

void Place(HWND control, const ::Rect& r) {
    SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceCaptions(HWND window, const PreviewLayout& l) {
    for (int id : {IDC_SOURCE_CAPTION, IDC_RESULT_CAPTION}) {
        if (HWND c = GetDlgItem(window, id)) {
            Place(c, id == IDC_SOURCE_CAPTION ? l.sourceCaption : l.resultCaption);
            if (id == IDC_RESULT_CAPTION)
                ShowResultCaption(window);
            else
                ShowSourceCaption(window);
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
    source->zoom = result->zoom = CurrentZoom;

    const PreviewLayout l = LayoutFor(window, width, height, CurrentZoom);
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
    const PreviewLayout l = LayoutFor(window, canvas->width, canvas->height, canvas->zoom);
    PlaceCaptions(window, l);
    Place(sv, l.sourceView);
    Place(rv, l.resultView);
    PlaceAroundViews(window, sv, rv, l);
}

void ZoomViews(HWND window, int zoom) {
    CurrentZoom = zoom;
    HWND sv = GetDlgItem(window, IDC_SOURCE_VIEW), rv = GetDlgItem(window, IDC_RESULT_VIEW);
    const Canvas* canvas = CanvasOf(rv);
    if (!CanvasOf(sv) || !canvas || !SourceImage || canvas->zoom == zoom) return;
    // The picture point at the middle of the view stays there.
    const int oldZoom = canvas->zoom;
    const POINT origin = ViewOrigin(rv);
    RECT before;
    GetClientRect(rv, &before);
    for (HWND view : {sv, rv}) SetViewZoom(view, zoom);
    ArrangeViews(window);
    RECT after;
    GetClientRect(rv, &after);
    const int x = ZoomedScrollPosition(origin.x, before.right, oldZoom, after.right, zoom,
                                       canvas->width * zoom);
    const int y = ZoomedScrollPosition(origin.y, before.bottom, oldZoom, after.bottom, zoom,
                                       canvas->height * zoom);
    for (HWND view : {sv, rv}) {
        ScrollViewTo(view, x, y);
        RepaintView(view);
    }
}

std::string ResultCaption() {
    return ResultCaptionText(CurrentChoices, CurrentPrepare, ChosenHeaderLayout, ChosenLvglVersion);
}

void ShowResultCaption(HWND window) {
    HWND caption = GetDlgItem(window, IDC_RESULT_CAPTION);
    if (!caption) return;
    const std::string full = ResultCaption();
    std::string shown = full;
    // The caption at rest reads as it always did, whatever its width.
    if (CaptionNamesChoices(CurrentChoices, CurrentPrepare, ChosenHeaderLayout,
                            ChosenLvglVersion)) {
        RECT client;
        GetClientRect(caption, &client);
        // A pixel clear of the edge on each side, as a centred text needs.
        const int room = client.right - 2;
        shown = FitTextToWidth(full, room,
                               [caption](const std::string& t) { return TextWidthIn(caption, t); });
    }
    const bool cut = shown != full;
    // A static control lets the pointer through to its parent unless it notifies; the hint
    // needs the pointer.
    const LONG_PTR style = GetWindowLongPtrW(caption, GWL_STYLE);
    const LONG_PTR wanted = cut ? (style | SS_NOTIFY) : (style & ~static_cast<LONG_PTR>(SS_NOTIFY));
    if (wanted != style) SetWindowLongPtrW(caption, GWL_STYLE, wanted);
    if (cut)
        SetTooltip(caption, WideToAnsi(CodePageToWide(CP_UTF8, full)).c_str());
    else
        RemoveTooltip(caption);
    const std::wstring wide = CodePageToWide(CP_UTF8, shown);
    wchar_t now[512] = {};
    GetWindowTextW(caption, now, 512);
    if (wide != now) SetWindowTextW(caption, wide.c_str());
}

void ShowSourceCaption(HWND window) {
    HWND caption = GetDlgItem(window, IDC_SOURCE_CAPTION);
    if (!caption) return;
    const std::string text = SourceCaptionText(CurrentPrepare);
    char now[32] = {};
    GetWindowTextA(caption, now, sizeof now);
    if (text != now) SetWindowTextAnsi(caption, text);
}
