// Where the previews, captions, help button and status line go for a W x H picture.
#pragma once

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Every field of the rectangle scaled to a DPI on its own (so that a control's size does
// not depend on where it stands).
Rect ScaleRectForDpi(const Rect& r, int dpi);

// A window's frame and caption: how much its outer size exceeds its client area.
struct FrameSize {
    int width = 0;
    int height = 0;
};

struct PreviewLayout {
    Rect sourceCaption; // size only: the caption keeps its place
    Rect resultCaption;
    Rect sourceView;
    Rect resultView;
    Rect help; // position only: the button keeps its size
    Rect status;
    int windowWidth = 0; // outer size of the window: its client area and its frame
    int windowHeight = 0;
    // The window was capped to the work area: the views show their canvases through these
    // scroll bars.
    bool scrollHorizontal = false;
    bool scrollVertical = false;
};

// The screen a window is laid out for: the size of its monitor's work area and the
// thickness of the scroll bars, all in device pixels.
struct WorkArea {
    int width = 0;
    int height = 0;
    int verticalBarWidth = 0;
    int horizontalBarHeight = 0;
};

// The picture is W x H device pixels and each view shows it 1:1 inside a
// one-pixel frame; the chrome around it is scaled to the DPI, and the window's outer size
// is the client area that holds it plus the window's own frame. With a work area, a window
// that would not fit in it is capped to it, and the views show part of their pictures
// through scroll bars.
// With a zoom, each view shows the picture's pixels zoom x zoom screen pixels large, and the
// layout is that of a picture zoom times as wide and as high.
PreviewLayout ComputePreviewLayout(int width, int height, int dpi, const FrameSize& frame,
                                   const WorkArea* work = nullptr, int zoom = 1);

// The zoom levels the views offer, smallest first: 1, 2, 3, 4 and 8.
constexpr int kZoomLevelCount = 5;
extern const int kZoomLevels[kZoomLevelCount];

// The level after zooming in (step > 0) or out (step < 0) from zoom; the ends stay where they
// are, and a zoom that is no level goes to the nearest level in that direction.
int NextZoom(int zoom, int step);

// What a view at a zoom paints along one axis: canvas pixels [source, source + count), drawn
// from `dest` (at or before the client area's first pixel) count * zoom screen pixels long.
struct ZoomSpan {
    int source = 0;
    int count = 0;
    int dest = 0;
};

// The canvas pixels a view shows along one axis: the canvas is `length` pixels long, the view
// `client` screen pixels, scrolled to `origin` screen pixels (0 when not scrolled). Only
// those pixels are painted, so a zoomed view never needs a canvas larger than the picture.
ZoomSpan VisibleSpan(int origin, int client, int length, int zoom);

// The scroll position, in screen pixels, that keeps the picture point at the middle of the
// view there after a zoom change: `position` and `page` before it at oldZoom, `page` and
// `extent` (the zoomed canvas) after it at newZoom. The result lies between 0 and
// extent - page.
int ZoomedScrollPosition(int position, int oldPage, int oldZoom, int newPage, int newZoom,
                         int extent);

// Where a window of this size goes: where it stands, moved back left and up by as much as
// it passes the work area's right and bottom edges, and never past its left and top ones.
Rect PlaceInWorkArea(const Rect& window, const Rect& work);

// Scroll requests, numbered as the system numbers them.
enum class ScrollRequest {
    LineBack = 0,
    LineOn = 1,
    PageBack = 2,
    PageOn = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Start = 6,
    End = 7,
    EndScroll = 8
};

// The position a view's scroll bar moves to: the canvas is `extent` pixels long, `page` of
// them are shown, `line` is one step; thumb is the dragged thumb's position. The result
// lies between 0 and extent - page.
int ScrollTarget(ScrollRequest request, int position, int thumb, int page, int extent, int line);

// The position after a mouse wheel turn of `delta` (120 a notch, positive away from the
// user): three lines a notch, back towards the start for a positive turn.
int WheelTarget(int position, int delta, int page, int extent, int line);
