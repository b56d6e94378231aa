// The renderings and the automatic threshold against references written straight from their
// definitions: plain 2-D arrays and integer arithmetic. Transparent pixels need no case of
// their own here: they reach these rules only as the Y of their colour after the blend over
// the button face.
#include "core/mono.h"

#include "core/pixel_rule.h"
#include "tests/native/bayer_reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Grid = std::vector<std::vector<int>>; // [y][x]

// Holds the grey values as y[row][column]. The width is read from the first row, so a picture
// needs at least one row, and all its rows must have the same length.
struct Picture {
    std::string name;
    Grid y;
    int width() const { return static_cast<int>(y[0].size()); }
    int height() const { return static_cast<int>(y.size()); }
};

// Calls f once per pixel and passes the size along, so that a gradient can stretch itself to the
// last column: at width 67, x * 255 / (w - 1) gives 0 at x = 0 and 255 at x = 66.
Picture Make(const std::string& name, int w, int h, int (*f)(int x, int y, int w, int h)) {
    Picture p{name, Grid(h, std::vector<int>(w))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.y[y][x] = f(x, y, w, h);
    return p;
}

// Hashes the pixel's running index, so the values look random but are the same on each run. The
// arithmetic is done in uint32_t because its wrap-around is well defined, while a signed overflow
// would not be.
int Noise(int x, int y, int w, int) {
    uint32_t s = static_cast<uint32_t>(y * w + x) * 2654435761u + 12345u;
    s ^= s >> 15;
    s *= 2246822519u;
    s ^= s >> 13;
    return static_cast<int>(s % 256);
}

// The order is part of the contract: later tests pick pictures by index, 2 for the diagonal
// gradient, 3 for the noise and 12 for the mid grey, so new pictures belong at the end. Only the
// width of 40 is a multiple of 8; the others leave padding bits in the last byte of a row. The
// gradients divide by the size minus one, so they need more than one pixel along their direction.
std::vector<Picture> Pictures() {
    return {
        Make("horizontal gradient", 67, 5,
             [](int x, int, int w, int) { return x * 255 / (w - 1); }),
        Make("vertical gradient", 9, 40, [](int, int y, int, int h) { return y * 255 / (h - 1); }),
        Make("diagonal gradient", 40, 33,
             [](int x, int y, int w, int h) { return (x + y) * 255 / (w + h - 2); }),
        Make("noise", 45, 23, Noise),
        Make("vertical edge", 50, 12, [](int x, int, int, int) { return x < 25 ? 20 : 230; }),
        Make("horizontal edge", 34, 14, [](int, int y, int, int) { return y < 7 ? 250 : 3; }),
        Make("stripes", 41, 6, [](int x, int, int, int) { return x % 2 ? 255 : 0; }),
        Make("1 x N", 1, 37, Noise),
        Make("N x 1", 70, 1, [](int x, int, int w, int) { return x * 255 / (w - 1); }),
        Make("1 x 1", 1, 1, [](int, int, int, int) { return 128; }),
        Make("black", 33, 9, [](int, int, int, int) { return 0; }),
        Make("white", 35, 8, [](int, int, int, int) { return 255; }),
        Make("mid grey", 38, 10, [](int, int, int, int) { return 127; }),
    };
}

// The ends and the middle of the range. With plain thresholding, 0 turns every pixel white and 255
// keeps only pure white; 127 to 129 lie around the flat pictures of 127 and 128, where one step
// changes the result.
const int kThresholds[] = {0, 1, 100, 127, 128, 129, 200, 255};

using Result = std::vector<std::vector<bool>>; // [y][x], true = white

Result Blank(const Picture& p) {
    return Result(p.height(), std::vector<bool>(p.width()));
}

// The threshold itself counts as white: at t = 128 a pixel of 128 is white and one of 127 is
// black.
Result ReferenceNone(const Picture& p, int t) {
    Result r = Blank(p);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) r[y][x] = p.y[y][x] >= t;
    return r;
}

// Goes through the pixels left to right and top to bottom, since each one needs the error its
// earlier neighbours have already left in err. The sum v is not clamped, so it may fall outside
// 0..255.
Result ReferenceFloydSteinberg(const Picture& p, int t) {
    const int w = p.width(), h = p.height();
    Grid err(h, std::vector<int>(w, 0));
    Result r = Blank(p);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = p.y[y][x] + err[y][x];
            r[y][x] = v >= t;
            // The error is measured against the colour chosen: at t = 128, a sum of 100 turns
            // black and leaves 100, a sum of 200 turns white and leaves -55.
            const int e = v - (r[y][x] ? 255 : 0);
            const int right = e * 7 / 16, belowLeft = e * 3 / 16, below = e * 5 / 16;
            // The first three shares are truncated towards zero, and the last takes what is left,
            // so the four add up to e exactly. For e = 100 they are 43, 18, 31 and 8; for e = -55
            // they are -24, -10, -17 and -4.
            const int belowRight = e - right - belowLeft - below;
            // A share that would land outside the picture is dropped, not given to another
            // neighbour.
            if (x + 1 < w) err[y][x + 1] += right;
            if (y + 1 < h) {
                if (x > 0) err[y + 1][x - 1] += belowLeft;
                err[y + 1][x] += below;
                if (x + 1 < w) err[y + 1][x + 1] += belowRight;
            }
        }
    return r;
}

Result ReferenceAtkinson(const Picture& p, int t) {
    const int w = p.width(), h = p.height();
    Grid err(h, std::vector<int>(w, 0));
    Result r = Blank(p);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = p.y[y][x] + err[y][x];
            r[y][x] = v >= t;
            // Six neighbours get an eighth each, so at least a quarter of a larger error is lost
            // by design: 100 gives shares of 12, 72 in all. Division truncates towards zero, so an
            // error between -7 and 7 passes nothing on.
            const int share = (v - (r[y][x] ? 255 : 0)) / 8;
            const int to[6][2] = {{x + 1, y}, {x + 2, y},     {x - 1, y + 1},
                                  {x, y + 1}, {x + 1, y + 1}, {x, y + 2}};
            for (const auto& at : to)
                if (at[0] >= 0 && at[0] < w && at[1] < h) err[at[1]][at[0]] += share;
        }
    return r;
}

// Shifts each pixel by 255 * ((2m + 1) / 128 - 1/2) before comparing it with t, with both sides
// multiplied by 128 to stay in exact integers. At t = 128 a cell with m = 0 turns white from 254
// up, and one with m = 63 from 3 up.
Result ReferenceOrdered(const Picture& p, int t) {
    const Grid m = reference::Bayer8();
    Result r = Blank(p);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            r[y][x] = 128 * p.y[y][x] + 255 * (2 * m[y % 8][x % 8] + 1 - 64) >= 128 * t;
    return r;
}

Result Reference(const Picture& p, const MonoOptions& o) {
    Result r;
    switch (o.mode) {
    case DitherMode::None: r = ReferenceNone(p, o.threshold); break;
    case DitherMode::FloydSteinberg: r = ReferenceFloydSteinberg(p, o.threshold); break;
    case DitherMode::Atkinson: r = ReferenceAtkinson(p, o.threshold); break;
    case DitherMode::Ordered: r = ReferenceOrdered(p, o.threshold); break;
    }
    // Inversion flips the finished result, not the input, so the errors spread during dithering
    // are the same with and without it.
    if (o.invert)
        for (auto& row : r)
            for (size_t x = 0; x < row.size(); ++x) row[x] = !row[x];
    return r;
}

// Lays the rows end to end with no padding, so row y starts at y * width. The values must already
// lie in 0..255, or the cast would change them.
std::vector<uint8_t> Plane(const Picture& p) {
    std::vector<uint8_t> luma;
    for (const auto& row : p.y)
        for (int v : row) luma.push_back(static_cast<uint8_t>(v));
    return luma;
}

// Packed rows read back pixel by pixel; the padding bits must be zero.
Result Unpack(const std::vector<uint8_t>& bits, size_t stride, int w, int h) {
    Result r(h, std::vector<bool>(w));
    for (int y = 0; y < h; ++y) {
        // The leftmost pixel sits in the highest bit: x = 0 is bit 7 of byte 0, and x = 9 is bit 6
        // of byte 1.
        for (int x = 0; x < w; ++x) r[y][x] = (bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
        // Runs from the width to the next multiple of 8: columns 67 to 71 for a width of 67, none
        // for 40. The check is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value.
        for (int x = w; x % 8 != 0; ++x)
            EXPECT_EQ((bits[y * stride + x / 8] >> (7 - x % 8)) & 1, 0) << "padding bit " << x;
    }
    return r;
}

std::vector<MonoOptions> AllOptions() {
    std::vector<MonoOptions> all;
    for (DitherMode mode :
         {DitherMode::None, DitherMode::FloydSteinberg, DitherMode::Atkinson, DitherMode::Ordered})
        for (bool invert : {false, true})
            for (int t : kThresholds) all.push_back(MonoOptions{mode, invert, t});
    return all;
}

std::string Describe(const Picture& p, const MonoOptions& o) {
    return p.name + ", mode " + std::to_string(static_cast<int>(o.mode)) +
           (o.invert ? ", inverted" : "") + ", threshold " + std::to_string(o.threshold);
}

TEST(Mono, EveryModeMatchesTheReference) {
    // One state serves all pictures and options, so anything StartMono fails to reset shows up in
    // a later combination.
    MonoState state;
    for (const Picture& p : Pictures()) {
        const std::vector<uint8_t> luma = Plane(p);
        const int w = p.width(), h = p.height();
        const size_t stride = PackedRowBytes(w);
        for (const MonoOptions& o : AllOptions()) {
            SCOPED_TRACE(Describe(p, o));
            const Result expected = Reference(p, o);
            // The fill has its lowest bit set, so padding that is never written fails the zero
            // check in Unpack.
            std::vector<uint8_t> bits(stride * h, 0xA5);
            StartMono(state, w, o);
            MonoRows(state, luma.data(), h, bits.data(), static_cast<ptrdiff_t>(stride));
            EXPECT_EQ(Unpack(bits, stride, w, h), expected);

            std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0x12345678u);
            MonoPictureToPixels(state, luma.data(), w, h, o, pixels.data());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(pixels[static_cast<size_t>(y) * w + x],
                              expected[y][x] ? kWhitePixel : kBlackPixel)
                        << "pixel " << x << "," << y;
        }
    }
}

// Strips of any height carry the error and the pattern's row over: the same bits as the
// whole picture at once, here written bottom row first through a negative stride.
TEST(Mono, StripsGiveTheWholePicture) {
    const Picture p = Pictures()[2]; // 40 x 33
    const std::vector<uint8_t> luma = Plane(p);
    const int w = p.width(), h = p.height();
    const size_t rowBytes = PackedRowBytes(w);
    // Three spare bytes per row keep the 0xEE fill, which reveals writes past the packed pixels.
    const size_t stride = rowBytes + 3;
    MonoState state;
    for (DitherMode mode : {DitherMode::FloydSteinberg, DitherMode::Atkinson, DitherMode::Ordered})
        for (int strip : {1, 2, 3, 7}) {
            const MonoOptions o{mode, false, 128};
            SCOPED_TRACE(Describe(p, o) + ", strips of " + std::to_string(strip));
            std::vector<uint8_t> bits(stride * h, 0xEE);
            StartMono(state, w, o);
            for (int y = 0; y < h; y += strip) {
                // The last strip may be shorter: 33 rows in strips of 7 end with one of 5.
                const int rows = std::min(strip, h - y);
                // Picture row y goes to buffer row h - 1 - y, and the negative stride moves up the
                // buffer from there. The strip of 7 that starts at y = 28 fills buffer rows 4 down
                // to 0.
                MonoRows(state, luma.data() + static_cast<size_t>(y) * w, rows,
                         bits.data() + (h - 1 - y) * stride, -static_cast<ptrdiff_t>(stride));
            }
            std::vector<uint8_t> topDown;
            for (int y = h - 1; y >= 0; --y) {
                topDown.insert(topDown.end(), bits.begin() + y * stride,
                               bits.begin() + y * stride + rowBytes);
                for (size_t i = rowBytes; i < stride; ++i)
                    EXPECT_EQ(bits[y * stride + i], 0xEE) << "byte past the row changed";
            }
            EXPECT_EQ(Unpack(topDown, rowBytes, w, h), Reference(p, o));
        }
}

// A state used for a wide picture and then a narrow one starts clean.
TEST(Mono, RestartForgetsThePreviousPicture) {
    const std::vector<Picture> all = Pictures();
    const Picture& noise = all[3];
    const Picture& grey = all[12];
    MonoState state;
    const MonoOptions o{DitherMode::Atkinson, false, 128};
    const std::vector<uint8_t> first = Plane(noise);
    std::vector<uint8_t> scratch(PackedRowBytes(noise.width()) * noise.height());
    StartMono(state, noise.width(), o);
    // Stops one row early so that errors meant for the row below are still pending in the state.
    // The output is not looked at, so a stride of 0 lets the rows overwrite each other.
    MonoRows(state, first.data(), noise.height() - 1, scratch.data(), 0);

    const std::vector<uint8_t> second = Plane(grey);
    const size_t stride = PackedRowBytes(grey.width());
    std::vector<uint8_t> bits(stride * grey.height());
    StartMono(state, grey.width(), o);
    MonoRows(state, second.data(), grey.height(), bits.data(), static_cast<ptrdiff_t>(stride));
    // The grey is 127 against a threshold of 128, so a leftover error of just 1 would turn a pixel
    // white that should be black.
    EXPECT_EQ(Unpack(bits, stride, grey.width(), grey.height()), Reference(grey, o));
}

// The reference's matrix is the familiar one, so that both cannot share a wrong construction.
TEST(Mono, BayerMatrixRows) {
    // The rows can be checked against each other: row 7 is 63 minus row 0, and row 1 is row 0 with
    // 48 added in even columns and 16 taken off in odd ones.
    const Grid m = reference::Bayer8();
    EXPECT_EQ(m[0], (std::vector<int>{0, 32, 8, 40, 2, 34, 10, 42}));
    EXPECT_EQ(m[1], (std::vector<int>{48, 16, 56, 24, 50, 18, 58, 26}));
    EXPECT_EQ(m[7], (std::vector<int>{63, 31, 55, 23, 61, 29, 53, 21}));
}

// Otsu from its definition: n0 * n1 * (mu0 - mu1)^2 = (s0 * n1 - s1 * n0)^2 / (n0 * n1),
// fractions compared through their whole parts and remainders.
int ReferenceOtsu(const std::vector<uint64_t>& h) {
    using Big = unsigned __int128;
    int best = 128;
    bool found = false;
    Big bestNum = 0, bestDen = 1;
    for (int t = 1; t <= 255; ++t) {
        int64_t n0 = 0, n1 = 0, s0 = 0, s1 = 0;
        for (int v = 0; v < 256; ++v) {
            const int64_t c = static_cast<int64_t>(h[v]);
            (v < t ? n0 : n1) += c;
            (v < t ? s0 : s1) += c * v;
        }
        // Without both classes there is no split to rate, and the denominator would be zero. If
        // this holds for every t, the starting value of 128 is returned.
        if (n0 == 0 || n1 == 0) continue;
        const __int128 d = static_cast<__int128>(s0) * n1 - static_cast<__int128>(s1) * n0;
        const Big magnitude = static_cast<Big>(d < 0 ? -d : d);
        const Big num = magnitude * magnitude;
        const Big den = static_cast<Big>(n0) * static_cast<Big>(n1);
        // Multiplying the whole numerators crosswise could overflow 128 bits, while remainders are
        // smaller than their denominators and leave room. For 7/2 against 10/3 both whole parts
        // are 3, and 1 * 3 > 1 * 2 makes 7/2 the larger.
        const Big q = num / den, bestQ = bestNum / bestDen;
        const bool better =
            q != bestQ ? q > bestQ : (num % den) * bestDen > (bestNum % bestDen) * den;
        // Only a strictly better split replaces the best one, so the smallest t wins a tie.
        if (!found || better) {
            best = t;
            bestNum = num;
            bestDen = den;
            found = true;
        }
    }
    return best;
}

std::vector<uint64_t> HistogramOf(const Picture& p) {
    std::vector<uint64_t> h(256, 0);
    for (const auto& row : p.y)
        for (int v : row) ++h[v];
    return h;
}

// Lets a test state the 256 counts directly, without building a picture that has them.
int ProgramOtsu(const std::vector<uint64_t>& counts) {
    LumaHistogram h;
    for (int v = 0; v < 256; ++v) h.count[v] = counts[v];
    return OtsuThreshold(h);
}

TEST(Otsu, PicturesMatchTheReference) {
    for (const Picture& p : Pictures()) {
        SCOPED_TRACE(p.name);
        const std::vector<uint8_t> luma = Plane(p);
        LumaHistogram h;
        AddToHistogram(h, luma.data(), luma.size());
        EXPECT_EQ(std::vector<uint64_t>(h.count, h.count + 256), HistogramOf(p));
        EXPECT_EQ(OtsuThreshold(h), ReferenceOtsu(HistogramOf(p)));
    }
}

TEST(Otsu, EdgeCases) {
    std::vector<uint64_t> h(256, 0);
    EXPECT_EQ(ProgramOtsu(h), 128) << "empty";
    h[77] = 1000;
    EXPECT_EQ(ProgramOtsu(h), 128) << "one value: no t leaves both classes filled";
    h[200] = 1000;
    // Every t in 78..200 splits {77} from {200} alike: the smallest wins.
    EXPECT_EQ(ProgramOtsu(h), 78);
    h.assign(256, 0);
    h[0] = 5;
    h[255] = 3;
    // Every t from 1 to 255 separates 0 from 255 in the same way, so the unequal counts do not
    // matter and the smallest is expected.
    EXPECT_EQ(ProgramOtsu(h), 1);
    h.assign(256, 0);
    h[255] = 9;
    EXPECT_EQ(ProgramOtsu(h), 128) << "t = 255 still leaves class 0 empty";
    h[254] = 1;
    EXPECT_EQ(ProgramOtsu(h), 255);
}

// Counts of a picture of about 2^27 pixels, where (s0 * n1 - s1 * n0)^2 * n0 * n1 is far beyond
// 64 bits, and a two-peaked one whose best split is near-tied with its neighbours.
TEST(Otsu, LargeCountsAreComparedExactly) {
    std::vector<uint64_t> h(256);
    for (int v = 0; v < 256; ++v)
        h[v] = (static_cast<uint64_t>(v) * v * 7919u + 104729u) % 1000003u;
    EXPECT_EQ(ProgramOtsu(h), ReferenceOtsu(h));
    for (int v = 0; v < 256; ++v)
        h[v] = 400000 + 300000 * (v > 60 && v < 90) + 310000 * (v > 170 && v < 200);
    EXPECT_EQ(ProgramOtsu(h), ReferenceOtsu(h));
}

// The histogram fed in pieces of any size, long runs of one value included.
TEST(Otsu, HistogramAddsPieces) {
    // The length is no multiple of 3 or 1000, so those sizes end with a short piece of 2 or 7
    // bytes. The first 5000 bytes are all 42, so five whole pieces of 1000 hold a single value.
    std::vector<uint8_t> luma(10007);
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = i < 5000 ? 42 : static_cast<uint8_t>(i * 31);
    std::vector<uint64_t> expected(256, 0);
    for (uint8_t v : luma) ++expected[v];
    for (size_t piece : {size_t{1}, size_t{3}, size_t{1000}, luma.size()}) {
        // A new histogram for each piece size has to start with zero counts by itself, as nothing
        // here clears it.
        LumaHistogram h;
        for (size_t i = 0; i < luma.size(); i += piece)
            AddToHistogram(h, luma.data() + i, std::min(piece, luma.size() - i));
        EXPECT_EQ(std::vector<uint64_t>(h.count, h.count + 256), expected) << piece;
    }
}

} // namespace
