#include "core/layout.h"

#include <gtest/gtest.h>

namespace {

void ExpectRect(const Rect& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

TEST(PreviewLayout, OnePicture100x50) {
    const PreviewLayout l = ComputePreviewLayout(100, 50, false, 1);
    EXPECT_TRUE(l.arrangeFrame);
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
    const PreviewLayout l = ComputePreviewLayout(300, 200, false, 0);
    ExpectRect(l.sourceView, 4, 50, 302, 202);
    ExpectRect(l.resultView, 308, 50, 302, 202);
    ExpectRect(l.status, 25, 254, 579, 20);
    EXPECT_EQ(l.windowWidth, 616);
    EXPECT_EQ(l.windowHeight, 308);
}

TEST(PreviewLayout, ConsoleAndBatchOffsets) {
    const PreviewLayout console = ComputePreviewLayout(100, 50, true, 2);
    EXPECT_EQ(console.sourceView.y, 150);
    EXPECT_EQ(console.resultView.y, 150);
    EXPECT_FALSE(console.arrangeFrame); // captions, help and status stay where they are
    const PreviewLayout batch = ComputePreviewLayout(100, 50, false, 3);
    EXPECT_EQ(batch.sourceView.y, 0);
    EXPECT_EQ(batch.resultView.y, 0);
    EXPECT_FALSE(batch.arrangeFrame);
}

TEST(PictureSize, LimitsWhatTheProgramTakesOn) {
    EXPECT_TRUE(PictureSizeAcceptable(1, 1));
    EXPECT_TRUE(PictureSizeAcceptable(8000, 6000));
    EXPECT_FALSE(PictureSizeAcceptable(0, 10));
    EXPECT_FALSE(PictureSizeAcceptable(10, -1));
    EXPECT_FALSE(PictureSizeAcceptable(65535, 65535));
    EXPECT_FALSE(PictureSizeAcceptable(32768, 1));
    EXPECT_FALSE(PictureSizeAcceptable(20000, 20000));
}

} // namespace
