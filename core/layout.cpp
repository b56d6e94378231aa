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
                                   const WorkArea* work) {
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
