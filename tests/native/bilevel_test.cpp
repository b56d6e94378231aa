#include "core/bilevel.h"

#include "core/bmp1.h"
#include "core/pixel_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The plain rule at the threshold.
Bilevel StartBilevel(int32_t width, int32_t height, int threshold, BitRows out) {
    MonoOptions options;
    options.threshold = threshold;
    return ::StartBilevel(width, height, options, out);
}

// The rule as written: single-precision weights, double arithmetic, halves to even.
bool ReferenceWhite(uint32_t pixel, int threshold) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    const double l = r * static_cast<double>(0.299f) + g * static_cast<double>(0.587f) +
                     b * static_cast<double>(0.114f);
    return std::nearbyint(l) >= threshold;
}

// Pixels that cross every threshold, with byte 3 set on some, and the colours where the
// rounding decides ((3,1,44) lies on 6.5, (2,0,43) just below 5.5).
std::vector<uint32_t> Pattern(int width, int height) {
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    uint32_t s = 12345;
    for (uint32_t& p : px) {
        s = s * 1664525u + 1013904223u;
        p = s;
    }
    const uint32_t special[] = {0x0003012Cu, 0x0002002Bu, 0xFF808080u, 0x007F7F7Fu};
    for (size_t i = 0; i < 4 && i < px.size(); ++i) px[i] = special[i];
    return px;
}

// The rows of a 1-bpp BMP for the picture, bit by bit from the rule: bottom row first,
// leftmost pixel in the most significant bit, padding clear.
std::vector<uint8_t> ReferenceRows(const std::vector<uint32_t>& px, int width, int height,
                                   int threshold) {
    const size_t stride = static_cast<size_t>((width + 31) / 32) * 4;
    std::vector<uint8_t> rows(stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ReferenceWhite(px[static_cast<size_t>(y) * width + x], threshold))
                rows[(height - 1 - y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return rows;
}

// Converts the picture in strips of the given height into a 1-bpp BMP's rows, a buffer that
// starts out full of garbage.
std::vector<uint8_t> StripRows(const std::vector<uint32_t>& px, int width, int height,
                               int threshold, int stripRows) {
    std::vector<uint8_t> rows(static_cast<size_t>(Bmp1RowBytes(width)) * height, 0xA5);
    Bilevel state = StartBilevel(width, height, threshold, Bmp1BitRows(rows.data(), width, height));
    std::vector<uint32_t> strip;
    for (int top = 0; top < height; top += stripRows) {
        const int count = std::min(stripRows, height - top);
        strip.assign(px.begin() + static_cast<ptrdiff_t>(top) * width,
                     px.begin() + static_cast<ptrdiff_t>(top + count) * width);
        EXPECT_EQ(ConvertStrip(state, strip.data(), count), count);
        EXPECT_EQ(state.next, top + count);
    }
    return rows;
}

struct StripCase {
    int width, height, stripRows;
};

// Whatever the strip height (one row, a few, not dividing the height, the whole picture or
// more), each row lands at its bottom-up place with its padding clear.
TEST(Bilevel, StripsPackIntoTheFileRowsAtTheirPlace) {
    const StripCase cases[] = {{37, 23, 64},  {37, 150, 64}, {37, 150, 1},
                               {70, 128, 64}, {1, 150, 7},   {150, 1, 64},
                               {32, 9, 4},    {33, 9, 200},  {1029, 3, 2}};
    for (const StripCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.stripRows);
        const std::vector<uint32_t> px = Pattern(c.width, c.height);
        for (int threshold : {128, 7, 0, 255}) {
            SCOPED_TRACE(threshold);
            EXPECT_EQ(StripRows(px, c.width, c.height, threshold, c.stripRows),
                      ReferenceRows(px, c.width, c.height, threshold));
        }
    }
}

// Rows offered past the picture's last are not taken and nothing is written for them.
TEST(Bilevel, RowsPastTheLastAreNotTaken) {
    const int w = 9, h = 5;
    const std::vector<uint32_t> px = Pattern(w, 8);
    std::vector<uint8_t> rows(4 * h + 8, 0x5A); // the picture's rows and 8 guard bytes
    Bilevel state = StartBilevel(w, h, 128, Bmp1BitRows(rows.data() + 8, w, h));
    std::vector<uint32_t> strip(px.begin(), px.end());
    EXPECT_EQ(ConvertStrip(state, strip.data(), 8), h);
    EXPECT_EQ(ConvertStrip(state, strip.data(), 8), 0);
    EXPECT_EQ(state.next, h);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.begin() + 8, [](uint8_t b) { return b == 0x5A; }));
    const std::vector<uint8_t> expected = ReferenceRows(Pattern(w, h), w, h, 128);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rows.begin() + 8));
}

// Another writer may take the rows top-down and unpadded: each row is then the pixels' bits
// alone, the last byte's unused bits clear.
TEST(Bilevel, RowsGoWhereverTheWriterWantsThem) {
    const int w = 13, h = 6;
    const std::vector<uint32_t> px = Pattern(w, h);
    std::vector<uint8_t> rows(2 * h, 0xFF);
    BitRows out;
    out.first = rows.data();
    out.step = 2;
    out.bytes = 2;
    Bilevel state = StartBilevel(w, h, 100, out);
    std::vector<uint32_t> strip(px);
    ConvertStrip(state, strip.data(), 4);
    ConvertStrip(state, strip.data() + 4 * w, 2);
    for (int y = 0; y < h; ++y) {
        SCOPED_TRACE(y);
        for (int x = 0; x < 16; ++x) {
            const bool bit = rows[y * 2 + x / 8] & (0x80 >> (x % 8));
            EXPECT_EQ(bit, x < w && ReferenceWhite(px[static_cast<size_t>(y) * w + x], 100)) << x;
        }
    }
}

// The picture in strips of the given height, by the options, into a 1-bpp BMP's rows that
// start out full of garbage.
std::vector<uint8_t> MonoStripRows(const std::vector<uint32_t>& px, int width, int height,
                                   const MonoOptions& options, int stripRows) {
    std::vector<uint8_t> rows(static_cast<size_t>(Bmp1RowBytes(width)) * height, 0xA5);
    Bilevel state = StartBilevel(width, height, options, Bmp1BitRows(rows.data(), width, height));
    std::vector<uint32_t> strip;
    for (int top = 0; top < height; top += stripRows) {
        const int count = std::min(stripRows, height - top);
        strip.assign(px.begin() + static_cast<ptrdiff_t>(top) * width,
                     px.begin() + static_cast<ptrdiff_t>(top + count) * width);
        EXPECT_EQ(ConvertStrip(state, strip.data(), count), count);
    }
    return rows;
}

// The same picture rendered whole at once, packed bottom row first with the padding clear.
std::vector<uint8_t> WholePictureRows(const std::vector<uint32_t>& px, int width, int height,
                                      const MonoOptions& options) {
    std::vector<uint8_t> luma(px.size());
    ComputeLumaPlane(px.data(), px.size(), luma.data());
    std::vector<uint32_t> pixels(px.size());
    MonoState state;
    MonoPictureToPixels(state, luma.data(), width, height, options, pixels.data());
    const size_t stride = static_cast<size_t>(Bmp1RowBytes(width));
    std::vector<uint8_t> rows(stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * width + x] == kWhitePixel)
                rows[(height - 1 - y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return rows;
}

// A dithering carries its error on from one strip to the next: whatever the strip height, the
// rows are those of the whole picture rendered at once, each at its place, padding clear.
TEST(Bilevel, DitheredStripsAreTheWholePicture) {
    const StripCase cases[] = {{37, 150, 64}, {37, 150, 1},  {1, 150, 7}, {150, 1, 64},
                               {33, 9, 4},    {70, 128, 64}, {1029, 5, 2}};
    for (const StripCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.stripRows);
        const std::vector<uint32_t> px = Pattern(c.width, c.height);
        for (DitherMode mode : {DitherMode::FloydSteinberg, DitherMode::Atkinson,
                                DitherMode::Ordered, DitherMode::None}) {
            for (bool invert : {false, true}) {
                MonoOptions options;
                options.mode = mode;
                options.invert = invert;
                options.threshold = invert ? 90 : 128;
                SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << " " << invert);
                EXPECT_EQ(MonoStripRows(px, c.width, c.height, options, c.stripRows),
                          WholePictureRows(px, c.width, c.height, options));
            }
        }
    }
}

// Started again (a picture taken by another road after a first try), a conversion forgets the
// error of the rows it had taken and empties its histogram.
TEST(Bilevel, RestartForgetsWhatWasTaken) {
    const int w = 23, h = 40;
    const std::vector<uint32_t> px = Pattern(w, h);
    MonoOptions options;
    options.mode = DitherMode::Atkinson;
    std::vector<uint8_t> rows(static_cast<size_t>(Bmp1RowBytes(w)) * h, 0xA5);
    Bilevel state = StartBilevel(w, h, options, Bmp1BitRows(rows.data(), w, h));
    std::vector<uint32_t> strip(px);
    ConvertStrip(state, strip.data(), 17);
    RestartBilevel(state);
    EXPECT_EQ(state.next, 0);
    strip = px;
    EXPECT_EQ(ConvertStrip(state, strip.data(), h), h);
    EXPECT_EQ(rows, WholePictureRows(px, w, h, options));

    LumaHistogram histogram;
    state.histogram = &histogram;
    RestartBilevel(state);
    strip = px;
    ConvertStrip(state, strip.data(), 17);
    RestartBilevel(state);
    for (uint64_t n : histogram.count) EXPECT_EQ(n, 0u);
}

// The first pass of an automatic threshold counts every Y of the picture, strip after strip,
// and writes no row.
TEST(Bilevel, HistogramPassCountsEveryPixelAndWritesNothing) {
    const int w = 19, h = 70;
    const std::vector<uint32_t> px = Pattern(w, h);
    std::vector<uint8_t> rows(static_cast<size_t>(Bmp1RowBytes(w)) * h, 0xA5);
    LumaHistogram histogram;
    Bilevel state = StartBilevel(w, h, MonoOptions(), Bmp1BitRows(rows.data(), w, h));
    state.histogram = &histogram;
    std::vector<uint32_t> strip(px);
    EXPECT_EQ(ConvertStrip(state, strip.data(), 64), 64);
    EXPECT_EQ(ConvertStrip(state, strip.data() + 64 * w, 64), 6);
    EXPECT_EQ(strip, px);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](uint8_t b) { return b == 0xA5; }));
    uint64_t expected[256] = {};
    for (uint32_t p : px) ++expected[RoundedLuma(p)];
    for (int v = 0; v < 256; ++v) EXPECT_EQ(histogram.count[v], expected[v]) << v;
}

} // namespace
