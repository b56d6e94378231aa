#include "core/layout.h"

#include "core/dpi.h"

#include <gtest/gtest.h>

namespace {

// The frame of the main window as the layout was drawn for: 3-pixel borders and a 19-pixel
// caption.
constexpr FrameSize kFrame{6, 25};

void ExpectRect(const Rect& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

TEST(PreviewLayout, OnePicture100x50) {
    const PreviewLayout l = ComputePreviewLayout(100, 50, 96, kFrame);
    ExpectRect(l.sourceView, 4, 50, 102, 52);
    ExpectRect(l.resultView, 108, 50, 102, 52);
    ExpectRect(l.resultCaption, 108, 34, 102, 16);
    EXPECT_EQ(l.sourceCaption.w, 102);
    EXPECT_EQ(l.help.x, 4);
    EXPECT_EQ(l.help.y, 104);
    ExpectRect(l.status, 25, 104, 371, 20);
    EXPECT_EQ(l.windowWidth, 404);
    EXPECT_EQ(l.windowHeight, 158);
}

TEST(PreviewLayout, OnePicture300x200) {
    const PreviewLayout l = ComputePreviewLayout(300, 200, 96, kFrame);
    ExpectRect(l.sourceView, 4, 50, 302, 202);
    ExpectRect(l.resultView, 308, 50, 302, 202);
    ExpectRect(l.status, 25, 254, 579, 20);
    EXPECT_EQ(l.windowWidth, 616);
    EXPECT_EQ(l.windowHeight, 308);
}

// The client area holds the same rectangles whatever the frame; the outer size is that
// client area plus the frame, so a thicker frame never covers the result view or the
// status line.
TEST(PreviewLayout, TheOuterSizeIsTheClientAreaPlusTheFrame) {
    const FrameSize frames[] = {kFrame, {16, 39}, {0, 0}, {6, 61}};
    for (int dpi : {96, 144}) {
        const PreviewLayout drawn = ComputePreviewLayout(100, 50, dpi, kFrame);
        for (const FrameSize& f : frames) {
            SCOPED_TRACE(testing::Message() << f.width << "x" << f.height << " at " << dpi);
            const PreviewLayout l = ComputePreviewLayout(100, 50, dpi, f);
            ExpectRect(l.resultView, drawn.resultView.x, drawn.resultView.y, drawn.resultView.w,
                       drawn.resultView.h);
            ExpectRect(l.status, drawn.status.x, drawn.status.y, drawn.status.w, drawn.status.h);
            EXPECT_EQ(l.windowWidth - f.width, drawn.windowWidth - kFrame.width);
            EXPECT_EQ(l.windowHeight - f.height, drawn.windowHeight - kFrame.height);
            EXPECT_GE(l.windowWidth - f.width, l.status.x + l.status.w);
            EXPECT_GE(l.windowWidth - f.width, l.resultView.x + l.resultView.w);
            EXPECT_GE(l.windowHeight - f.height, l.status.y + l.status.h);
        }
    }
}

TEST(PreviewLayout, ChromeScalesWithTheDpiWhileTheViewsStay1to1) {
    // 144 DPI: the margins grow by half, the views stay the picture plus its frame.
    const FrameSize frame{6, 34};
    const PreviewLayout l = ComputePreviewLayout(100, 50, 144, frame);
    ExpectRect(l.sourceCaption, 6, 51, 102, 24);
    ExpectRect(l.sourceView, 6, 75, 102, 52);
    ExpectRect(l.resultCaption, 111, 51, 102, 24);
    ExpectRect(l.resultView, 111, 75, 102, 52);
    EXPECT_EQ(l.help.x, 6);
    EXPECT_EQ(l.help.y, 75 + 52 + 3);
    ExpectRect(l.status, 38, 130, 557, 30);
    EXPECT_EQ(l.windowWidth, 597 + frame.width);
    EXPECT_EQ(l.windowHeight, 130 + 44 + frame.height);
    // A wide picture: the status line ends where it ends at 96 DPI, 6 px (scaled) short of
    // the result view's right edge.
    const PreviewLayout wide = ComputePreviewLayout(400, 20, 192, frame);
    EXPECT_EQ(wide.resultView.x + wide.resultView.w, 8 + 402 + 4 + 402);
    EXPECT_EQ(wide.status.x + wide.status.w, 8 + 402 + 4 + 402 - 12);
    EXPECT_EQ(wide.windowWidth, 8 + 402 + 4 + 402 + frame.width);
    EXPECT_FALSE(wide.scrollHorizontal || wide.scrollVertical);
}

TEST(PreviewLayout, AWindowThatFitsTheWorkAreaIsTodays) {
    const WorkArea work{1280, 1024, 17, 17};
    for (int dpi : {96, 144}) {
        const PreviewLayout free = ComputePreviewLayout(300, 200, dpi, kFrame);
        const PreviewLayout fitted = ComputePreviewLayout(300, 200, dpi, kFrame, &work);
        EXPECT_FALSE(fitted.scrollHorizontal || fitted.scrollVertical);
        ExpectRect(fitted.resultView, free.resultView.x, free.resultView.y, free.resultView.w,
                   free.resultView.h);
        EXPECT_EQ(fitted.windowWidth, free.windowWidth);
        EXPECT_EQ(fitted.windowHeight, free.windowHeight);
    }
    // Exactly as wide as the work area still fits.
    const PreviewLayout edge = ComputePreviewLayout(632, 100, 96, kFrame, &work);
    EXPECT_EQ(edge.windowWidth, 1280);
    EXPECT_FALSE(edge.scrollHorizontal);
}

struct CapCase {
    int w, h, dpi;
    FrameSize frame;
    bool below, beside; // scroll bars
    int viewWidth, viewHeight;
};

TEST(PreviewLayout, ALargerWindowIsCappedToTheWorkArea) {
    const WorkArea work{1280, 1024, 17, 19};
    const CapCase cases[] = {
        // Too wide only: a bar below, and the view grows by it to show every row.
        {640, 400, 96, kFrame, true, false, 634, 402 + 19},
        // Too tall only: a bar beside, the view grows by it to show every column.
        {200, 2000, 96, kFrame, false, true, 202 + 17, 1024 - 106},
        // Both.
        {4000, 3000, 96, kFrame, true, true, 634, 1024 - 106},
        // Too wide, and the bar below then takes the last rows: both bars.
        {1000, 1024 - 106 - 2 - 5, 96, kFrame, true, true, 634, 1024 - 106},
        // A thicker frame leaves less of the screen to the views.
        {4000, 3000, 96, {16, 61}, true, true, (1280 - 16 - 6) / 2, 1024 - 61 - 81},
        // At 144 DPI the chrome takes more of the screen.
        {4000, 3000, 144, {6, 34}, true, true, (1280 - 6 - 6 - 3) / 2, 1024 - 34 - 75 - 3 - 44},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.dpi);
        const PreviewLayout l = ComputePreviewLayout(c.w, c.h, c.dpi, c.frame, &work);
        EXPECT_EQ(l.scrollHorizontal, c.below);
        EXPECT_EQ(l.scrollVertical, c.beside);
        EXPECT_EQ(l.sourceView.w, c.viewWidth);
        EXPECT_EQ(l.sourceView.h, c.viewHeight);
        EXPECT_EQ(l.resultView.w, c.viewWidth);
        EXPECT_EQ(l.resultView.h, c.viewHeight);
        EXPECT_EQ(l.sourceCaption.w, c.viewWidth);
        EXPECT_EQ(l.resultView.x, l.sourceView.x + c.viewWidth + ScaleForDpi(2, c.dpi));
        EXPECT_EQ(l.help.y, l.sourceView.y + c.viewHeight + ScaleForDpi(2, c.dpi));
        EXPECT_LE(l.windowWidth, work.width);
        EXPECT_LE(l.windowHeight, work.height);
        // What the view shows of the picture inside its frame and bars is never more than
        // the picture, and the bars are there exactly when less of it is shown.
        const int shownW = l.sourceView.w - 2 - (c.beside ? work.verticalBarWidth : 0);
        const int shownH = l.sourceView.h - 2 - (c.below ? work.horizontalBarHeight : 0);
        EXPECT_LE(shownW, c.w);
        EXPECT_LE(shownH, c.h);
        EXPECT_EQ(c.below, shownW < c.w);
        EXPECT_EQ(c.beside, shownH < c.h);
    }
}

TEST(PlaceInWorkArea, MovedBackOntoTheWorkAreaOnlyWhenPastIt) {
    const Rect work{0, 0, 1280, 1000};
    const auto place = [&](Rect r) { return PlaceInWorkArea(r, work); };
    ExpectRect(place({438, 361, 404, 301}), 438, 361, 404, 301); // fits: stays
    ExpectRect(place({438, 361, 1016, 308}), 264, 361, 1016, 308);
    ExpectRect(place({438, 361, 1016, 700}), 264, 300, 1016, 700);
    ExpectRect(place({-20, -5, 300, 300}), 0, 0, 300, 300);
    // A second monitor left of the first: its own edges count.
    ExpectRect(PlaceInWorkArea({-500, 100, 800, 300}, {-1920, 0, 1920, 1040}), -800, 100, 800, 300);
}

TEST(Scrolling, TargetsStayWithinTheCanvas) {
    using R = ScrollRequest;
    // A 4000-pixel canvas shown 600 at a time, 60 a line.
    const int page = 600, extent = 4000, line = 60;
    EXPECT_EQ(ScrollTarget(R::LineOn, 0, 0, page, extent, line), 60);
    EXPECT_EQ(ScrollTarget(R::LineBack, 30, 0, page, extent, line), 0);
    EXPECT_EQ(ScrollTarget(R::PageOn, 3000, 0, page, extent, line), 3400);
    EXPECT_EQ(ScrollTarget(R::PageBack, 700, 0, page, extent, line), 100);
    EXPECT_EQ(ScrollTarget(R::ThumbTrack, 0, 1234, page, extent, line), 1234);
    EXPECT_EQ(ScrollTarget(R::ThumbPosition, 0, 3900, page, extent, line), 3400);
    EXPECT_EQ(ScrollTarget(R::End, 5, 0, page, extent, line), 3400);
    EXPECT_EQ(ScrollTarget(R::Start, 500, 0, page, extent, line), 0);
    EXPECT_EQ(ScrollTarget(R::EndScroll, 500, 0, page, extent, line), 500);
    // A canvas that is all shown does not move.
    EXPECT_EQ(ScrollTarget(R::PageOn, 0, 0, 600, 300, line), 0);
    // The wheel: three lines a notch, a positive turn back towards the start.
    EXPECT_EQ(WheelTarget(1000, 120, page, extent, line), 820);
    EXPECT_EQ(WheelTarget(1000, -240, page, extent, line), 1360);
    EXPECT_EQ(WheelTarget(3300, -120, page, extent, line), 3400);
    EXPECT_EQ(WheelTarget(100, 120, page, extent, line), 0);
    EXPECT_EQ(WheelTarget(0, -40, page, extent, line), 60);
}

} // namespace
