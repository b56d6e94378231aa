#include "win/canvas.h"

#include "core/dpi.h"
#include "core/layout.h"
#include "core/picture_size.h"
#include "win/dpi.h"
#include "win/guards.h"
#include "win/tooltip.h"

#include <commctrl.h>

#include <initializer_list>
#include <new>

namespace {

const UINT_PTR kViewSubclassId = 0xD05C;
const char kCanvasProp[] = "DuskmoorCanvas";
const char kPartnerProp[] = "DuskmoorLinkedView";

bool HasBar(HWND view, int bar) {
    const LONG_PTR style = GetWindowLongPtrW(view, GWL_STYLE);
    return (style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

int BarPosition(HWND view, int bar) {
    if (!HasBar(view, bar)) return 0;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    return GetScrollInfo(view, bar, &si) ? si.nPos : 0;
}

// The canvas extent and the part of it shown, along one bar.
void BarSpan(HWND view, int bar, int& page, int& extent) {
    RECT client;
    GetClientRect(view, &client);
    const Canvas* c = CanvasOf(view);
    page = bar == SB_HORZ ? client.right : client.bottom;
    extent = c ? (bar == SB_HORZ ? c->width : c->height) * c->zoom : 0;
}

// Sets the bar's range and page from the canvas and the client area, keeping its position
// within them.
void UpdateBar(HWND view, int bar, int position) {
    if (!HasBar(view, bar)) return;
    int page, extent;
    BarSpan(view, bar, page, extent);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = extent > 0 ? extent - 1 : 0;
    si.nPage = static_cast<UINT>(page > 0 ? page : 0);
    si.nPos = ScrollTarget(ScrollRequest::ThumbPosition, 0, position, page, extent, 0);
    SetScrollInfo(view, bar, &si, TRUE);
}

// Moves one view's bar, without its partner.
void MoveBar(HWND view, int bar, int position) {
    if (!HasBar(view, bar) || BarPosition(view, bar) == position) return;
    UpdateBar(view, bar, position);
    InvalidateRect(view, nullptr, FALSE);
}

// Moves a bar of the view and the same bar of its partner to a position.
void ScrollBoth(HWND view, int bar, int position) {
    MoveBar(view, bar, position);
    const int placed = BarPosition(view, bar);
    HWND partner = static_cast<HWND>(GetPropA(view, kPartnerProp));
    if (partner && IsWindow(partner)) {
        MoveBar(partner, bar, placed);
        UpdateWindow(partner);
    }
    UpdateWindow(view);
}

int LineStep(HWND view) {
    return ScaleForDpi(16, WindowDpi(view));
}

void OnScroll(HWND view, int bar, WPARAM wp) {
    int page, extent;
    BarSpan(view, bar, page, extent);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(view, bar, &si);
    const auto request = static_cast<ScrollRequest>(LOWORD(wp));
    ScrollBoth(
        view, bar,
        ScrollTarget(request, BarPosition(view, bar), si.nTrackPos, page, extent, LineStep(view)));
}

// The wheel scrolls vertically, or sideways with Shift held, for a horizontal wheel, or when
// the view has only a horizontal bar.
bool OnWheel(HWND view, UINT msg, WPARAM wp) {
    int bar = msg == WM_MOUSEHWHEEL || (GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) ? SB_HORZ : SB_VERT;
    if (bar == SB_VERT && !HasBar(view, SB_VERT)) bar = SB_HORZ;
    if (!HasBar(view, bar)) return false;
    int page, extent;
    BarSpan(view, bar, page, extent);
    // A horizontal wheel turned right (positive) moves on, as a vertical one turned back does.
    const int delta = GET_WHEEL_DELTA_WPARAM(wp) * (msg == WM_MOUSEHWHEEL ? -1 : 1);
    ScrollBoth(view, bar, WheelTarget(BarPosition(view, bar), delta, page, extent, LineStep(view)));
    return true;
}

LRESULT CALLBACK ViewSubclassProc(HWND view, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    switch (msg) {
    case WM_DESTROY:
        // A view's hint goes with it, however it ends (a picture of another size, the batch
        // layout, the window's end): the tooltip keeps no tool of a dead window.
        RemoveTooltip(view);
        break;
    case WM_NCDESTROY:
        delete CanvasOf(view);
        RemovePropA(view, kCanvasProp);
        RemovePropA(view, kPartnerProp);
        RemoveWindowSubclass(view, ViewSubclassProc, kViewSubclassId);
        break;
    case WM_NCHITTEST: {
        // A static control lets the pointer through to its parent; its scroll bars must
        // take it.
        const LRESULT hit = DefWindowProcW(view, msg, wp, lp);
        if (hit == HTHSCROLL || hit == HTVSCROLL) return hit;
        break;
    }
    case WM_HSCROLL: OnScroll(view, SB_HORZ, wp); return 0;
    case WM_VSCROLL: OnScroll(view, SB_VERT, wp); return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (OnWheel(view, msg, wp)) return 0;
        break;
    default: break;
    }
    return DefSubclassProc(view, msg, wp, lp);
}

} // namespace

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

Canvas::~Canvas() {
    if (dc) {
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
}

std::unique_ptr<Canvas> CreateCanvas(int width, int height, bool withLuma, bool fill) {
    if (width < 0 || height < 0 || int64_t{width} * height > kMaxPicturePixels) return nullptr;
    std::unique_ptr<Canvas> c(new (std::nothrow) Canvas());
    if (!c) return nullptr;
    c->width = width;
    c->height = height;
    if (withLuma) {
        c->luma.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width) * height + 1]);
        if (!c->luma) return nullptr;
    }
    {
        ScopedWindowDc screen(nullptr);
        c->dc = CreateCompatibleDC(screen.get());
    }
    if (!c->dc) return nullptr;
    // A 32-bit section: the display's own layout, and its pixels are reachable without a copy.
    const BITMAPINFO bi = TopDown32(width > 0 ? width : 1, height > 0 ? height : 1);
    void* bits = nullptr;
    c->bitmap = CreateDIBSection(c->dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!c->bitmap || !bits) return nullptr;
    c->bits = static_cast<uint32_t*>(bits);
    c->previous = SelectObject(c->dc, c->bitmap);
    SetBkMode(c->dc, OPAQUE);
    SetTextColor(c->dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(c->dc, GetSysColor(COLOR_BTNFACE));
    if (fill) FillCanvas(*c, GetSysColorBrush(COLOR_BTNFACE));
    return c;
}

HWND CreatePictureView(HWND parent, int id, const char* text, DWORD style, int x, int y, int width,
                       int height, bool withLuma, std::unique_ptr<Canvas> canvas) {
    HWND view = CreateWindowExA(0, "STATIC", text, style, x, y, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (!view) return nullptr;
    RECT client;
    GetClientRect(view, &client);
    if (!canvas) canvas = CreateCanvas(client.right, client.bottom, withLuma);
    if (!canvas) {
        DestroyWindow(view);
        return nullptr;
    }
    SetPropA(view, kCanvasProp, canvas.release());
    SetWindowSubclass(view, ViewSubclassProc, kViewSubclassId, 0);
    return view;
}

Canvas* CanvasOf(HWND view) {
    return view ? static_cast<Canvas*>(GetPropA(view, kCanvasProp)) : nullptr;
}

Canvas* FitCanvasToView(HWND view) {
    Canvas* old = CanvasOf(view);
    RECT client;
    if (!old || !GetClientRect(view, &client) ||
        (old->width == client.right && old->height == client.bottom))
        return old;
    std::unique_ptr<Canvas> fitted =
        CreateCanvas(client.right, client.bottom, old->luma != nullptr);
    if (!fitted) return old;
    SetPropA(view, kCanvasProp, fitted.get());
    delete old;
    return fitted.release();
}

void FillCanvas(Canvas& canvas, HBRUSH brush) {
    RECT r{0, 0, canvas.width, canvas.height};
    FillRect(canvas.dc, &r, brush);
    GdiFlush();
    ++canvas.generation;
    const bool face = brush == GetSysColorBrush(COLOR_BTNFACE);
    canvas.faceGeneration = face ? canvas.generation : UINT64_MAX;
    canvas.faceColour = face ? GetSysColor(COLOR_BTNFACE) : 0;
}

void FillCanvasFrame(Canvas& canvas, HBRUSH brush) {
    const RECT sides[] = {{0, 0, canvas.width, 1},
                          {0, canvas.height - 1, canvas.width, canvas.height},
                          {0, 0, 1, canvas.height},
                          {canvas.width - 1, 0, canvas.width, canvas.height}};
    for (const RECT& r : sides) FillRect(canvas.dc, &r, brush);
    GdiFlush();
    ++canvas.generation;
}

bool CanvasIsFace(const Canvas& canvas) {
    return canvas.faceGeneration == canvas.generation &&
           canvas.faceColour == GetSysColor(COLOR_BTNFACE);
}

void SetViewScrollBars(HWND view, bool horizontal, bool vertical) {
    const int x = BarPosition(view, SB_HORZ), y = BarPosition(view, SB_VERT);
    ShowScrollBar(view, SB_HORZ, horizontal);
    ShowScrollBar(view, SB_VERT, vertical);
    // Ranges once both bars are settled: each takes from the client area the other spans.
    UpdateBar(view, SB_HORZ, x);
    UpdateBar(view, SB_VERT, y);
    InvalidateRect(view, nullptr, FALSE);
}

void SetViewZoom(HWND view, int zoom) {
    if (Canvas* c = CanvasOf(view)) c->zoom = zoom < 1 ? 1 : zoom;
    InvalidateRect(view, nullptr, FALSE);
}

void ScrollViewTo(HWND view, int x, int y) {
    MoveBar(view, SB_HORZ, x);
    MoveBar(view, SB_VERT, y);
}

void LinkViews(HWND a, HWND b) {
    SetPropA(a, kPartnerProp, b);
    SetPropA(b, kPartnerProp, a);
}

POINT ViewOrigin(HWND view) {
    return {BarPosition(view, SB_HORZ), BarPosition(view, SB_VERT)};
}

HWND PictureViewAt(POINT screen) {
    // Through the top-level window: a static control lets WindowFromPoint pass it by. A
    // disabled window (the owner of an open dialog) takes no input, the wheel included.
    HWND top = GetAncestor(WindowFromPoint(screen), GA_ROOT);
    if (!top || !IsWindowEnabled(top)) return nullptr;
    POINT p = screen;
    ScreenToClient(top, &p);
    HWND view = ChildWindowFromPointEx(top, p, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    return view && view != top && CanvasOf(view) ? view : nullptr;
}

void RepaintView(HWND view) {
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
}

void PaintPictureView(const DRAWITEMSTRUCT& item) {
    Canvas* c = CanvasOf(item.hwndItem);
    if (!c) return;
    const POINT origin = ViewOrigin(item.hwndItem);
    const RECT& all = item.rcItem;
    int w, h;
    if (c->zoom == 1) {
        w = c->width - origin.x;
        h = c->height - origin.y;
        BitBlt(item.hDC, 0, 0, w, h, c->dc, origin.x, origin.y, SRCCOPY);
    } else {
        // Only the canvas pixels in view are stretched, each to a square of zoom screen
        // pixels, so that no canvas of the zoomed size is ever made.
        const ZoomSpan across = VisibleSpan(origin.x, all.right, c->width, c->zoom);
        const ZoomSpan down = VisibleSpan(origin.y, all.bottom, c->height, c->zoom);
        w = across.dest + across.count * c->zoom;
        h = down.dest + down.count * c->zoom;
        if (across.count > 0 && down.count > 0) {
            const int mode = SetStretchBltMode(item.hDC, COLORONCOLOR);
            StretchBlt(item.hDC, across.dest, down.dest, across.count * c->zoom,
                       down.count * c->zoom, c->dc, across.source, down.source, across.count,
                       down.count, SRCCOPY);
            SetStretchBltMode(item.hDC, mode);
        }
    }
    // A view larger than its canvas (laid out for another DPI before any picture) shows the
    // background colour beyond it.
    const RECT right{w, 0, all.right, all.bottom}, below{0, h, w, all.bottom};
    for (const RECT& r : {right, below})
        if (r.right > r.left && r.bottom > r.top)
            FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
}
