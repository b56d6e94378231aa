#include "core/layout.h"

#include "core/dpi.h"

#include <algorithm>
#include <cstdint>

Rect ScaleRectForDpi(const Rect& r, int dpi) {
    return {ScaleForDpi(r.x, dpi), ScaleForDpi(r.y, dpi), ScaleForDpi(r.w, dpi),
            ScaleForDpi(r.h, dpi)};
}

namespace {

// The chrome around the two views in the client area, in 96-DPI pixels. The result view
// reaches the client area's right edge; below the help button's top come the status line
// and a margin.
constexpr int kLeft = 4, kGap = 2, kViewTop = 50, kCaptionTop = 34, kCaptionHeight = 16,
              kStatusLeft = 25, kStatusHeight = 20, kStatusRightGap = 6, kMinStatusWidth = 371,
              kMinClientWidth = 398, kBelowHelp = 29;

// Everything placed around two views of viewWidth x viewHeight (frames included).
PreviewLayout Arrange(int viewWidth, int viewHeight, int dpi, const FrameSize& frame) {
    const auto s = [dpi](int v) { return ScaleForDpi(v, dpi); };
    PreviewLayout l;
    const int left = s(kLeft);
    const int second = left + viewWidth + s(kGap);
    l.sourceCaption = {left, s(kCaptionTop), viewWidth, s(kCaptionHeight)};
    l.resultCaption = {second, s(kCaptionTop), viewWidth, s(kCaptionHeight)};
    l.sourceView = {left, s(kViewTop), viewWidth, viewHeight};
    l.resultView = {second, s(kViewTop), viewWidth, viewHeight};
    const int below = s(kViewTop) + viewHeight + s(kGap);
    l.help = {left, below, 0, 0};
    const int right = second + viewWidth;
    l.status = {s(kStatusLeft), below,
                std::max(s(kMinStatusWidth), right - s(kStatusRightGap) - s(kStatusLeft)),
                s(kStatusHeight)};
    l.windowWidth = std::max(s(kMinClientWidth), right) + frame.width;
    l.windowHeight = below + s(kBelowHelp) + frame.height;
    return l;
}

} // namespace

PreviewLayout ComputePreviewLayout(int width, int height, int dpi, const FrameSize& frame,
                                   const WorkArea* work, int zoom) {
    width *= zoom;
    height *= zoom;
    PreviewLayout l = Arrange(width + 2, height + 2, dpi, frame);
    if (!work || (l.windowWidth <= work->width && l.windowHeight <= work->height)) return l;

    // Capped: the largest views that keep the window within the work area, each showing
    // its picture through the scroll bars it needs (a bar taken by one side can make the
    // other side need one too, so the choice is repeated until it settles).
    const auto s = [dpi](int v) { return ScaleForDpi(v, dpi); };
    const int barW = work->verticalBarWidth, barH = work->horizontalBarHeight;
    const int minView = 2 + std::max(barW, barH) + 1;
    const int maxWidth = std::max(minView, (work->width - frame.width - s(kLeft) - s(kGap)) / 2);
    const int maxHeight =
        std::max(minView, work->height - frame.height - s(kViewTop) - s(kGap) - s(kBelowHelp));
    bool barBelow = false, barBeside = false;
    int viewWidth = 0, viewHeight = 0;
    for (int round = 0; round < 4; ++round) {
        viewWidth = std::min(width + 2 + (barBeside ? barW : 0), maxWidth);
        viewHeight = std::min(height + 2 + (barBelow ? barH : 0), maxHeight);
        const bool below = width > viewWidth - 2 - (barBeside ? barW : 0);
        const bool beside = height > viewHeight - 2 - (below ? barH : 0);
        if (below == barBelow && beside == barBeside) break;
        barBelow = below;
        barBeside = beside;
    }
    l = Arrange(viewWidth, viewHeight, dpi, frame);
    l.scrollHorizontal = barBelow;
    l.scrollVertical = barBeside;
    return l;
}

Rect PlaceInWorkArea(const Rect& window, const Rect& work) {
    Rect r = window;
    r.x = std::max(work.x, std::min(r.x, work.x + work.w - r.w));
    r.y = std::max(work.y, std::min(r.y, work.y + work.h - r.h));
    return r;
}

int ScrollTarget(ScrollRequest request, int position, int thumb, int page, int extent, int line) {
    int target = position;
    switch (request) {
    case ScrollRequest::LineBack: target = position - line; break;
    case ScrollRequest::LineOn: target = position + line; break;
    case ScrollRequest::PageBack: target = position - page; break;
    case ScrollRequest::PageOn: target = position + page; break;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack: target = thumb; break;
    case ScrollRequest::Start: target = 0; break;
    case ScrollRequest::End: target = extent; break;
    case ScrollRequest::EndScroll: break;
    }
    return std::max(0, std::min(target, std::max(0, extent - page)));
}

int WheelTarget(int position, int delta, int page, int extent, int line) {
    const int64_t moved = int64_t{position} - int64_t{delta} * 3 * line / 120;
    const int64_t last = std::max(0, extent - page);
    return static_cast<int>(std::max<int64_t>(0, std::min(moved, last)));
}

const int kZoomLevels[kZoomLevelCount] = {1, 2, 3, 4, 8};

int NextZoom(int zoom, int step) {
    if (step > 0) {
        for (int level : kZoomLevels)
            if (level > zoom) return level;
        return kZoomLevels[kZoomLevelCount - 1];
    }
    if (step < 0) {
        for (int i = kZoomLevelCount - 1; i >= 0; --i)
            if (kZoomLevels[i] < zoom) return kZoomLevels[i];
        return kZoomLevels[0];
    }
    return zoom;
}

ZoomSpan VisibleSpan(int origin, int client, int length, int zoom) {
    ZoomSpan span;
    if (zoom < 1 || length <= 0 || client <= 0) return span;
    origin = std::max(0, origin);
    const int64_t first = origin / zoom;
    // The last pixel partly in view is painted whole; the client area clips it.
    const int64_t end = std::min<int64_t>(length, (int64_t{origin} + client + zoom - 1) / zoom);
    if (end <= first) return span;
    span.source = static_cast<int>(first);
    span.count = static_cast<int>(end - first);
    span.dest = static_cast<int>(first * zoom - origin);
    return span;
}

int ZoomedScrollPosition(int position, int oldPage, int oldZoom, int newPage, int newZoom,
                         int extent) {
    if (oldZoom < 1 || newZoom < 1) return 0;
    // The middle of the view, in halves of a screen pixel, carried to the new zoom.
    const int64_t middle = (2 * int64_t{position} + oldPage) * newZoom / oldZoom;
    const int64_t target = (middle - newPage) / 2;
    const int64_t last = std::max(0, extent - newPage);
    return static_cast<int>(std::max<int64_t>(0, std::min(target, last)));
}
