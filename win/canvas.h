// Picture views: owner-drawn static controls that own an off-screen canvas the size of
// their client area. All drawing goes into the canvas; the view paints by copying it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

struct Canvas {
    HDC dc = nullptr;         // memory DC with the canvas bitmap selected
    HBITMAP bitmap = nullptr; // 32-bit top-down section in the screen's pixel layout
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr; // width * height pixels, 0x00RRGGBB, rows top to bottom
    int width = 0;
    int height = 0;
    // Each canvas pixel is shown zoom x zoom screen pixels large; the canvas itself stays
    // the picture's size.
    int zoom = 1;
    uint64_t generation = 0; // bumped whenever a picture is drawn into the canvas
    // The generation at which the canvas was last filled with the button-face colour (and
    // that colour), so that a canvas already holding nothing else is not filled again.
    uint64_t faceGeneration = UINT64_MAX;
    COLORREF faceColour = 0;
    // The generation last converted straight from the pixels, before any luminance plane.
    uint64_t directGeneration = UINT64_MAX;
    // Rounded luminance of the pixels at lumaGeneration (kept for re-renders).
    std::unique_ptr<uint8_t[]> luma;
    uint64_t lumaGeneration = UINT64_MAX;
    ~Canvas();
};

// The layout of a canvas's pixels: 32 bits, top-down, uncompressed.
BITMAPINFO TopDown32(int width, int height);

// A canvas of width x height filled with the button-face colour, or nullptr when its
// memory cannot be had. withLuma also reserves the luminance plane. Without fill the
// pixels are left as the system hands them out (untouched memory, not yet faulted in), for
// a canvas that is drawn over before it is ever shown.
std::unique_ptr<Canvas> CreateCanvas(int width, int height, bool withLuma, bool fill = true);

// Creates a picture view; its canvas is the given one (taken over, whatever its size) or a
// new one the size of its client area (with a luminance plane when withLuma is set).
// Returns nullptr (and creates nothing) when the canvas cannot be had.
HWND CreatePictureView(HWND parent, int id, const char* text, DWORD style, int x, int y, int width,
                       int height, bool withLuma, std::unique_ptr<Canvas> canvas = nullptr);

// The canvas of a picture view, or nullptr for any other window.
Canvas* CanvasOf(HWND view);

// Gives a picture view whose canvas is not the size of its client area (a view laid out
// again for another DPI) a new one that is, filled with the background colour; the old
// pixels are not kept. Returns the view's canvas (the old one when no new one can be had).
Canvas* FitCanvasToView(HWND view);

// Fills the whole canvas with a brush.
void FillCanvas(Canvas& canvas, HBRUSH brush);

// True when the canvas holds nothing but the current button-face colour.
bool CanvasIsFace(const Canvas& canvas);

// Fills the outermost pixel of each side of the canvas with a brush.
void FillCanvasFrame(Canvas& canvas, HBRUSH brush);

// Shows or hides the view's scroll bars; the view then shows the part of its canvas that
// they select (the canvas itself stays whole).
void SetViewScrollBars(HWND view, bool horizontal, bool vertical);

// Shows the view's canvas at a zoom (its scroll bars then count screen pixels of the zoomed
// canvas). The caller lays the view out again for the zoomed size.
void SetViewZoom(HWND view, int zoom);

// Scrolls the view (not its partner) so that the zoomed canvas's screen pixel (x, y) is at
// its top-left, as far as its bars reach.
void ScrollViewTo(HWND view, int x, int y);

// Makes two views scroll together: moving one (its bars or the mouse wheel) moves the
// other to the same place.
void LinkViews(HWND a, HWND b);

// The screen pixel of the zoomed canvas shown at the top-left of the view's client area
// (a canvas pixel at 1:1).
POINT ViewOrigin(HWND view);

// The picture view under a point of the screen, or nullptr (also when its window is
// disabled).
HWND PictureViewAt(POINT screen);

// Repaints a view at once from its canvas.
void RepaintView(HWND view);

// Paints a view's canvas for an owner-draw request.
void PaintPictureView(const DRAWITEMSTRUCT& item);
