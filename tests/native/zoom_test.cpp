// The views' zoom: the layout of a zoomed picture, the zoom steps, which canvas pixels a
// scrolled view paints, and where the view scrolls to when the zoom changes.
#include "core/layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr FrameSize kFrame{6, 25};

// A zoomed picture lays out as the picture's pixels zoom x zoom large: the views hold it
// inside their frames, the window is twice a view wide plus the chrome, as for a picture
// of that size (100 x 50 at 4x: views of 402 x 202, window max(404, 2*402 + 12) x 308).
TEST(ZoomLayout, ViewsAndWindowGrowWithTheZoom) {
    struct Case {
        int zoom, viewW, viewH, windowW, windowH;
    };
    const Case cases[] = {
        {1, 102, 52, 404, 158},  {2, 202, 102, 416, 208},  {3, 302, 152, 616, 258},
        {4, 402, 202, 816, 308}, {8, 802, 402, 1616, 508},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const PreviewLayout l = ComputePreviewLayout(100, 50, 96, kFrame, nullptr, c.zoom);
        EXPECT_EQ(l.sourceView.x, 4);
        EXPECT_EQ(l.sourceView.w, c.viewW);
        EXPECT_EQ(l.sourceView.h, c.viewH);
        EXPECT_EQ(l.resultView.x, 4 + c.viewW + 2);
        EXPECT_EQ(l.resultCaption.w, c.viewW);
        EXPECT_EQ(l.status.y, 50 + c.viewH + 2);
        EXPECT_EQ(l.windowWidth, c.windowW);
        EXPECT_EQ(l.windowHeight, c.windowH);
        EXPECT_FALSE(l.scrollHorizontal || l.scrollVertical);
    }
}

// Past the work area the window stops growing and the views scroll; a zoom that still fits
// keeps the whole picture in view.
TEST(ZoomLayout, CappedToTheWorkAreaThenScrolled) {
    const WorkArea work{1280, 1000, 17, 17};
    const PreviewLayout fits = ComputePreviewLayout(150, 100, 96, kFrame, &work, 4);
    EXPECT_EQ(fits.sourceView.w, 602);
    EXPECT_FALSE(fits.scrollHorizontal || fits.scrollVertical);

    const PreviewLayout l = ComputePreviewLayout(400, 300, 96, kFrame, &work, 4);
    EXPECT_TRUE(l.scrollHorizontal);
    EXPECT_TRUE(l.scrollVertical);
    EXPECT_LE(l.windowWidth, work.width);
    EXPECT_LE(l.windowHeight, work.height);
    // The views take what the work area leaves: (1280 - 6 - 4 - 2) / 2 wide.
    EXPECT_EQ(l.sourceView.w, 634);
    EXPECT_EQ(l.sourceView.h, 1000 - 25 - 50 - 2 - 29);
    // The same picture at 1x fits.
    const PreviewLayout plain = ComputePreviewLayout(400, 300, 96, kFrame, &work, 1);
    EXPECT_FALSE(plain.scrollHorizontal || plain.scrollVertical);
    EXPECT_EQ(plain.sourceView.w, 402);
}

TEST(Zoom, StepsThroughTheLevelsAndStopsAtTheEnds) {
    struct Case {
        int from, step, to;
    };
    const Case cases[] = {{1, 1, 2},  {2, 1, 3},  {3, 1, 4},   {4, 1, 8},  {8, 1, 8},
                          {8, -1, 4}, {4, -1, 3}, {3, -1, 2},  {2, -1, 1}, {1, -1, 1},
                          {5, 1, 8},  {5, -1, 4}, {16, -1, 8}, {0, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(NextZoom(c.from, c.step), c.to) << c.from << " by " << c.step;
}

// Every screen pixel of the client area that shows a canvas pixel gets the one written out
// here, (origin + p) / zoom, from the span painted; the span paints nothing beyond the
// canvas and starts within one zoomed pixel before the client area.
TEST(Zoom, VisibleSpanPaintsExactlyTheCanvasPixelsInView) {
    for (int zoom : {1, 2, 3, 4, 8})
        for (int length : {1, 7, 100})
            for (int client : {1, 5, 64})
                for (int origin = 0; origin <= length * zoom; origin += 3) {
                    const ZoomSpan s = VisibleSpan(origin, client, length, zoom);
                    SCOPED_TRACE(testing::Message()
                                 << zoom << " " << length << " " << client << " " << origin);
                    ASSERT_GE(s.source, 0);
                    ASSERT_LE(s.source + s.count, length);
                    ASSERT_LE(s.dest, 0);
                    ASSERT_GT(s.dest, -zoom);
                    for (int p = 0; p < client; ++p) {
                        const int expected = (origin + p) / zoom;
                        const bool shown = expected < length;
                        const bool painted = p >= s.dest && p < s.dest + s.count * zoom;
                        ASSERT_EQ(painted, shown) << p;
                        if (painted) {
                            ASSERT_EQ(s.source + (p - s.dest) / zoom, expected) << p;
                        }
                    }
                }
    // At 1:1 the span is the plain copy the view always made.
    const ZoomSpan plain = VisibleSpan(30, 50, 100, 1);
    EXPECT_EQ(plain.source, 30);
    EXPECT_EQ(plain.count, 50);
    EXPECT_EQ(plain.dest, 0);
}

TEST(Zoom, ScrollPositionKeepsTheMiddleOfTheView) {
    struct Case {
        int position, oldPage, oldZoom, newPage, newZoom, extent, expected;
    };
    const Case cases[] = {
        // The middle at canvas pixel 200 of a 1000-pixel canvas stays at 200.
        {100, 200, 1, 200, 2, 2000, 300},
        {300, 200, 2, 200, 1, 1000, 100},
        {100, 200, 1, 300, 4, 4000, 650},
        // The end of the canvas at 2x: its middle, canvas pixel 950, stays there at 8x.
        {1800, 200, 2, 200, 8, 8000, 7500},
        // Never before the start nor past the end.
        {0, 200, 2, 200, 1, 1000, 0},
        {950, 50, 1, 600, 8, 8000, 7400},
        // A zoom whose canvas fits the view does not scroll.
        {50, 100, 2, 300, 1, 150, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ZoomedScrollPosition(c.position, c.oldPage, c.oldZoom, c.newPage, c.newZoom, c.extent),
            c.expected)
            << c.position << " " << c.oldZoom << " to " << c.newZoom;
}

} // namespace
