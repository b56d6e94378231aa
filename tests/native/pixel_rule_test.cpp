#include "core/pixel_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// The rule as written: single-precision weights, double arithmetic, halves to even.
int ReferenceY(int r, int g, int b) {
    const double L = r * static_cast<double>(0.299f) + g * static_cast<double>(0.587f) +
                     b * static_cast<double>(0.114f);
    return static_cast<int>(std::nearbyint(L));
}

struct ColourCase {
    int r, g, b, y;
};

TEST(PixelRule, ColourTable) {
    const ColourCase cases[] = {
        {3, 1, 44, 6},        {2, 0, 43, 5},        {255, 0, 0, 76},
        {0, 255, 0, 150},     {0, 0, 255, 29},      {255, 255, 255, 255},
        {128, 128, 128, 128}, {127, 127, 127, 127}, {0, 0, 0, 0},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(RoundedLuma(Rgb(c.r, c.g, c.b)), c.y);
        EXPECT_EQ(ReferenceY(c.r, c.g, c.b), c.y);
    }
    // (3,1,44) sits exactly on 6.5: black at 7, white at 6.
    uint32_t px = Rgb(3, 1, 44);
    ThresholdInPlace(&px, 1, 7);
    EXPECT_EQ(px, kBlackPixel);
    px = Rgb(3, 1, 44);
    ThresholdInPlace(&px, 1, 6);
    EXPECT_EQ(px, kWhitePixel);
    // (2,0,43) is 5.4999999925, not 5.5: black at 6.
    px = Rgb(2, 0, 43);
    ThresholdInPlace(&px, 1, 6);
    EXPECT_EQ(px, kBlackPixel);
}

TEST(PixelRule, ByteThreeIsIgnoredAndClearedOnOutput) {
    uint32_t px[2] = {0xAB808080u, 0xFF7F7F7Fu};
    ThresholdInPlace(px, 2, 128);
    EXPECT_EQ(px[0], kWhitePixel);
    EXPECT_EQ(px[1], kBlackPixel);
}

TEST(PixelRule, ThresholdBounds) {
    std::vector<uint32_t> px = {Rgb(0, 0, 0), Rgb(254, 254, 254), Rgb(255, 255, 255)};
    auto zero = px;
    ThresholdInPlace(zero.data(), zero.size(), 0);
    EXPECT_EQ(zero, (std::vector<uint32_t>{kWhitePixel, kWhitePixel, kWhitePixel}));
    auto top = px;
    ThresholdInPlace(top.data(), top.size(), 255);
    EXPECT_EQ(top, (std::vector<uint32_t>{kBlackPixel, kBlackPixel, kWhitePixel}));
}

// Every colour against the reference, through the luminance plane and in place. In place
// is checked at the bounds, around the default and at every threshold an exact half
// decides (T = n + 1 for L = n + 0.5).
TEST(PixelRule, AllColoursMatchTheReference) {
    const size_t n = size_t{1} << 24;
    std::vector<uint32_t> all(n);
    for (size_t i = 0; i < n; ++i) all[i] = static_cast<uint32_t>(i) | 0x5A000000u;
    std::vector<uint8_t> luma(n);
    ComputeLumaPlane(all.data(), n, luma.data());
    std::set<int> thresholds = {0, 1, 127, 128, 129, 254, 255};
    int halves = 0;
    for (size_t i = 0; i < n; ++i) {
        const int r = static_cast<int>(i >> 16), g = static_cast<int>((i >> 8) & 0xFF),
                  b = static_cast<int>(i & 0xFF);
        const int64_t k = int64_t{r} * 40131100 + int64_t{g} * 78785808 + int64_t{b} * 15300821;
        if (k % (int64_t{1} << 27) == (int64_t{1} << 26)) {
            ++halves;
            thresholds.insert(static_cast<int>(k >> 27) + 1);
        }
        ASSERT_EQ(luma[i], ReferenceY(r, g, b)) << r << "," << g << "," << b;
    }
    EXPECT_EQ(halves, 39);
    for (int t : thresholds) {
        std::vector<uint32_t> px = all;
        ThresholdInPlace(px.data(), n, t);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(px[i], luma[i] >= t ? kWhitePixel : kBlackPixel) << t << " " << i;
    }
}

// The plane's compare depends on the luminance byte alone: every value at every lane
// position, at every threshold.
TEST(PixelRule, LumaPlaneAtEveryThreshold) {
    std::vector<uint8_t> luma(256 * 33 + 5);
    for (size_t i = 0; i < luma.size(); ++i)
        luma[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);
    std::vector<uint32_t> out(luma.size());
    for (int t = 0; t <= 255; ++t) {
        ThresholdLumaPlane(luma.data(), luma.size(), t, out.data());
        for (size_t i = 0; i < luma.size(); ++i)
            ASSERT_EQ(out[i], luma[i] >= t ? kWhitePixel : kBlackPixel) << t << " " << i;
    }
}

TEST(PixelRule, OddLengthsUseTheTailPath) {
    for (size_t len : {size_t{1}, size_t{7}, size_t{9}, size_t{15}, size_t{17}, size_t{33}}) {
        std::vector<uint32_t> px(len);
        for (size_t i = 0; i < len; ++i) px[i] = Rgb(3, 1, 44 + (i % 2));
        std::vector<uint8_t> luma(len);
        ComputeLumaPlane(px.data(), len, luma.data());
        std::vector<uint32_t> out(len);
        ThresholdLumaPlane(luma.data(), len, 7, out.data());
        ThresholdInPlace(px.data(), len, 7);
        for (size_t i = 0; i < len; ++i) {
            SCOPED_TRACE(i);
            const uint32_t expected = (i % 2) ? kWhitePixel : kBlackPixel; // (3,1,45) is 6.6
            EXPECT_EQ(px[i], expected);
            EXPECT_EQ(out[i], expected);
        }
    }
}

// Outputs of several megabytes are written another way (past the caches) from an aligned
// point on: every start offset, the head before it and the tail after the last block.
TEST(PixelRule, LargeBuffersAtEveryAlignment) {
    const size_t n = (size_t{8} << 20) + 13; // the luminance plane streams from 8 MB on
    std::vector<uint32_t> src(n + 8);
    uint32_t s = 99;
    for (uint32_t& p : src) {
        s = s * 1664525u + 1013904223u;
        p = s;
    }
    src[5] = Rgb(3, 1, 44); // an exact half, at a head position for some offsets
    src[n - 1] = Rgb(3, 1, 44);
    std::vector<uint8_t> expectedLuma(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        const uint32_t v = src[i];
        expectedLuma[i] = static_cast<uint8_t>(ReferenceY(static_cast<int>((v >> 16) & 0xFF),
                                                          static_cast<int>((v >> 8) & 0xFF),
                                                          static_cast<int>(v & 0xFF)));
    }
    std::vector<uint8_t> luma(n + 40);
    std::vector<uint32_t> out(n + 8), work(n + 8), into(n + 8);
    const std::vector<uint32_t> original = src;
    for (size_t offset : {size_t{0}, size_t{1}, size_t{3}, size_t{7}}) {
        SCOPED_TRACE(offset);
        ComputeLumaPlane(src.data() + offset, n, luma.data() + offset * 5);
        ASSERT_TRUE(std::equal(luma.begin() + static_cast<ptrdiff_t>(offset * 5),
                               luma.begin() + static_cast<ptrdiff_t>(offset * 5 + n),
                               expectedLuma.begin() + static_cast<ptrdiff_t>(offset)));
        for (int t : {7, 128}) {
            ThresholdLumaPlane(luma.data() + offset * 5, n, t, out.data() + offset);
            work = src;
            ThresholdInPlace(work.data() + offset, n, t);
            // From one buffer into another, the output at another alignment than the input.
            ThresholdInto(src.data() + offset, n, t, into.data() + (offset + 1) % 8);
            for (size_t i = 0; i < n; ++i) {
                const uint32_t expected = expectedLuma[offset + i] >= t ? kWhitePixel : kBlackPixel;
                ASSERT_EQ(out[offset + i], expected) << t << " " << i;
                ASSERT_EQ(work[offset + i], expected) << t << " " << i;
                ASSERT_EQ(into[(offset + 1) % 8 + i], expected) << t << " " << i;
            }
        }
    }
    EXPECT_EQ(src, original);
}

} // namespace

namespace {

TEST(PixelBuffer, RefusesSizesThatCannotBeHeld) {
    PixelBuffer b;
    ASSERT_TRUE(AllocatePixelBuffer(b, 3, 2));
    EXPECT_EQ(b.count(), 6u);
    b.pixels[5] = 0x00123456;
    for (const auto& size : {std::pair<int, int>{0, 5}, {5, 0}, {-1, 5}, {5, -7}}) {
        EXPECT_FALSE(AllocatePixelBuffer(b, size.first, size.second));
        EXPECT_EQ(b.count(), 0u);
        EXPECT_EQ(b.pixels, nullptr);
    }
}

} // namespace
