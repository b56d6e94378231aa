#include "core/layout.h"

#include <algorithm>

bool PictureSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

PreviewLayout ComputePreviewLayout(int width, int height, bool consoleRun, int nameCount) {
    PreviewLayout l;
    l.offset = consoleRun ? 100 : (nameCount > 1 ? -50 : 0);
    l.arrangeFrame = nameCount <= 1;
    l.sourceCaption = {4, 34, width + 2, 16};
    l.resultCaption = {width + 8, 34, width + 2, 16};
    l.sourceView = {4, 50 + l.offset, width + 2, height + 2};
    l.resultView = {width + 8, 50 + l.offset, width + 2, height + 2};
    l.help = {4, height + 54, 0, 0};
    l.status = {25, height + 54, std::max(371, 2 * width - 21), 20};
    l.windowWidth = std::max(404, 2 * width + 16);
    l.windowHeight = height + 108;
    return l;
}
