#include "win/canvas.h"

#include "core/layout.h"
#include "win/guards.h"
#include "win/tooltip.h"

#include <commctrl.h>

#include <new>

namespace {

const UINT_PTR kViewSubclassId = 0xD05C;
const char kCanvasProp[] = "DuskmoorCanvas";

LRESULT CALLBACK ViewSubclassProc(HWND view, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    // A view's hint goes with it, however it ends (a picture of another size, the batch
    // layout, the end of a batch work window): the tooltip keeps no tool of a dead window.
    if (msg == WM_DESTROY) RemoveTooltip(view);
    if (msg == WM_NCDESTROY) {
        delete CanvasOf(view);
        RemovePropA(view, kCanvasProp);
        RemoveWindowSubclass(view, ViewSubclassProc, kViewSubclassId);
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
    c->wantsLuma = withLuma;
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
    if (!canvas || canvas->width != client.right || canvas->height != client.bottom)
        canvas = CreateCanvas(client.right, client.bottom, withLuma);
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

void RepaintView(HWND view) {
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
}

void PaintPictureView(const DRAWITEMSTRUCT& item) {
    Canvas* c = CanvasOf(item.hwndItem);
    if (!c) return;
    BitBlt(item.hDC, 0, 0, c->width, c->height, c->dc, 0, 0, SRCCOPY);
}
