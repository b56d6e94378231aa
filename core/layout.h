// Where the previews, captions, help button and status line go for a W x H picture.
#pragma once
#include <cstdint>

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Largest picture the program takes on: each side at most 32767 pixels and at most
// 2^27 pixels in all (a 512 MB canvas), so the canvases, the working copy and the
// luminance plane of a picture stay within reach of one process.
constexpr int kMaxPictureSide = 32767;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 27;

// True when a picture of this size can be handled.
bool PictureSizeAcceptable(int64_t width, int64_t height);

struct PreviewLayout {
    int offset = 0;            // vertical offset d of the previews
    bool arrangeFrame = false; // captions, help button and status line follow the picture
    Rect sourceCaption;        // size only: the caption keeps its place
    Rect resultCaption;
    Rect sourceView;
    Rect resultView;
    Rect help; // position only: the button keeps its size
    Rect status;
    int windowWidth = 0; // outer size of the window, frame and caption included
    int windowHeight = 0;
};

// d = 100 for a console run, -50 for a batch work window, else 0; the frame follows
// the picture only with at most one name in the list.
PreviewLayout ComputePreviewLayout(int width, int height, bool consoleRun, int nameCount);
