/*
 * Checks that lengths laid out for 96 DPI are scaled and rounded as expected, alone through
 * ScaleForDpi and field by field through ScaleRectForDpi, and that IconSizeForDpi picks a fitting
 * bitmap size.
 */
#include "core/dpi.h"

#include "core/controls.h"
#include "core/layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaleForDpi, RoundsToTheNearestPixel) {
    struct Case {
        int value, dpi, expected;
    };
    // A half rounds away from zero: 21 at 144 is 31.5 and gives 32, -50 at 120 is -62.5 and gives
    // -63. A DPI of zero or less leaves the value as it is.
    const Case cases[] = {{0, 144, 0},        {1, 96, 1},    {75, 96, 75},    {-30, 96, -30},
                          {75, 120, 94},      {2, 120, 3},   {1, 120, 1},     {21, 144, 32},
                          {21, 120, 26},      {19, 144, 29}, {371, 192, 742}, {-30, 144, -45},
                          {-50, 120, -63},    {-1, 120, -1}, {17, 144, 26},   {400, 144, 600},
                          {272, 120, 340},    {16, 168, 28}, {10, 0, 10},     {10, -96, 10},
                          {32767, 192, 65534}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

TEST(ScaleForDpi, TheControlTableIsUnchangedAt96) {
    for (const ControlSpec& c : kMainControls) {
        const Rect r{c.x, c.y, c.width, c.height};
        const Rect s = ScaleRectForDpi(r, 96);
        EXPECT_EQ(s.x, r.x);
        EXPECT_EQ(s.y, r.y);
        EXPECT_EQ(s.w, r.w);
        EXPECT_EQ(s.h, r.h);
    }
}

TEST(ScaleForDpi, EachFieldOnItsOwn) {
    // 4 + 75 at 120 DPI is 5 + 94, not the 99 that 79 would give: a control's width
    // does not depend on its position.
    const Rect s = ScaleRectForDpi({79, 6, 21, 21}, 120);
    EXPECT_EQ(s.x, 99);
    EXPECT_EQ(s.y, 8);
    EXPECT_EQ(s.w, 26);
    EXPECT_EQ(s.h, 26);
}

// The scaled 16 pixels go down to the nearest of 16, 20, 24 and 32: 168 DPI asks for 28 and gets
// 24, 288 asks for 48 and stays at 32.
TEST(IconSizeForDpi, ThePixelMapThatFits) {
    EXPECT_EQ(IconSizeForDpi(96), 16);
    EXPECT_EQ(IconSizeForDpi(110), 16);
    EXPECT_EQ(IconSizeForDpi(120), 20);
    EXPECT_EQ(IconSizeForDpi(144), 24);
    EXPECT_EQ(IconSizeForDpi(168), 24);
    EXPECT_EQ(IconSizeForDpi(192), 32);
    EXPECT_EQ(IconSizeForDpi(288), 32);
}

} // namespace
