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
PreviewLayout ComputePreviewLayout(int width, int height, int dpi, const FrameSize& frame,
                                   const WorkArea* work = nullptr);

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
