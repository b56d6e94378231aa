/*
 * Checks the preparation of a picture against a separate reference calculation, and its single
 * steps against values worked out in the tests. A generated source goes through StartPreparation,
 * which settles the plan, then through PrepareRows from the top row down, and the pixels, the
 * toned Y and the histogram are read once the last row is in. ExpectSameAsReference holds that
 * sequence, so most tests only build options and hand them over. The remaining tests call the
 * planning, blending and tone functions directly, which ties a failure to one step.
 */
#include "core/prepare.h"

#include "tests/native/road_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace reference;

// ---- Fixtures ----

// Colours of every kind, with alpha 0, 255 and between.
Picture Pattern(int w, int h, uint32_t seed) {
    // The same size and seed give the same pixels on each run, so a failing case can be repeated.
    Picture p;
    p.w = w, p.h = h;
    p.px.resize(static_cast<size_t>(w) * h);
    uint32_t s = seed;
    for (size_t i = 0; i < p.px.size(); ++i) {
        // Unsigned arithmetic wraps at 2^32, which keeps this sequence well defined.
        s = s * 1664525u + 1013904223u;
        uint32_t a = s >> 24;
        // The order of these two lines matters where both apply: pixel 6 is divisible by 3 and
        // leaves 1 when divided by 5, so it ends with alpha 0. Pixel 0 meets the first condition
        // alone, so a 1 x 1 picture is opaque.
        if (i % 3 == 0) a = 255;
        if (i % 5 == 1) a = 0;
        p.px[i] = (a << 24) | ((s >> 4) & 0xFFFFFF);
    }
    return p;
}

constexpr uint32_t kWindow = 0xF5F5F5; // a window colour

// Enum values appear as their numbers. The "given" suffix is needed because the same window
// background acts differently with a size, depending on whether it was asked for.
std::string Describe(const Picture& p, const PrepareOptions& o) {
    return std::to_string(p.w) + "x" + std::to_string(p.h) + " to " + std::to_string(o.size.width) +
           "x" + std::to_string(o.size.height) + " fit " + std::to_string(static_cast<int>(o.fit)) +
           " rot " + std::to_string(static_cast<int>(o.rotation)) + " mirror " +
           std::to_string(static_cast<int>(o.mirror)) + " bg " +
           (o.background.window ? "window" : std::to_string(BackgroundPixel(o.background))) +
           (o.backgroundGiven ? " given" : "");
}

// Runs the program's preparation in strips of `strip` rows and compares every result
// pixel, toned Y and the histogram with the reference.
void ExpectSameAsReference(const Picture& source, const PrepareOptions& o, int strip = 3) {
    // A failed ASSERT leaves this helper but not the calling test, whose loops go on to the next
    // combination. The trace is what tells those failures apart.
    SCOPED_TRACE(Describe(source, o));
    const ReferenceResult want = Reference(source, o, kWindow);
    Preparation prep;
    const bool ok = StartPreparation(prep, o, source.w, source.h, kWindow);
    // A refusal is a valid result as long as both sides refuse; there is then nothing further to
    // compare.
    ASSERT_EQ(ok, want.ok);
    if (!ok) return;
    // These two checks must stop the case before any output is read: the buffers below are sized
    // from the reference's picture, while the program fills them by its own plan.
    ASSERT_EQ(prep.plan.width, want.picture.w);
    ASSERT_EQ(prep.plan.height, want.picture.h);
    // The last strip holds what is left over: 8 rows in strips of 3 go in as 3, 3 and 2.
    for (int top = 0; top < source.h; top += strip) {
        // The program may use the strip as it likes: hand it a copy.
        const int count = std::min(strip, source.h - top);
        std::vector<uint32_t> rows(source.px.begin() + static_cast<ptrdiff_t>(top) * source.w,
                                   source.px.begin() +
                                       static_cast<ptrdiff_t>(top + count) * source.w);
        ASSERT_EQ(PrepareRows(prep, rows.data(), count), count);
    }
    const size_t n = want.picture.px.size();
    std::vector<uint32_t> got(n);
    std::vector<uint8_t> luma(n);
    PreparedPixels(prep, 0, want.picture.h, got.data());
    PreparedLuma(prep, 0, want.picture.h, luma.data());
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(got[i], want.picture.px[i])
            << "pixel " << i % want.picture.w << "," << i / want.picture.w;
        ASSERT_EQ(luma[i], want.tonedY[i]) << "Y of pixel " << i;
    }
    LumaHistogram histogram;
    PreparedHistogram(prep, histogram);
    for (int y = 0; y < 256; ++y) ASSERT_EQ(histogram.count[y], want.histogram[y]) << "Y " << y;
}

Background Colour(uint8_t r, uint8_t g, uint8_t b) {
    Background bg;
    // The channels count only with window off. Whether the background was asked for is a separate
    // flag in the options, which callers set themselves.
    bg.window = false;
    bg.red = r, bg.green = g, bg.blue = b;
    return bg;
}

// ---- Tests ----

TEST(Prepare, NothingInUseByDefault) {
    PrepareOptions o;
    EXPECT_FALSE(PreparationInUse(o));
    EXPECT_TRUE(EffectiveBackground(o).window);
    o.fit = Fit::Cover; // a fit alone asks for nothing
    EXPECT_FALSE(PreparationInUse(o));
    // Starting afresh drops the Cover fit, so that the width alone has to put the preparation in
    // use.
    o = PrepareOptions();
    o.size.width = 10;
    EXPECT_TRUE(PreparationInUse(o));
    EXPECT_FALSE(EffectiveBackground(o).window); // white with a size
    EXPECT_EQ(BackgroundPixel(EffectiveBackground(o)), 0xFFFFFFu);
    // The background value itself has not changed since the previous check; this flag alone turns
    // the result from white to window.
    o.backgroundGiven = true; // window asked for with a size stays window
    EXPECT_TRUE(EffectiveBackground(o).window);
    // The unary plus turns each lambda into a plain function pointer. Without it the four lambdas
    // would have four different types and could not share one braced list.
    for (auto change : {+[](PrepareOptions& p) { p.rotation = Rotation::R180; },
                        +[](PrepareOptions& p) { p.mirror = Mirror::Vertical; },
                        +[](PrepareOptions& p) { p.tone.gammaHundredths = 101; },
                        +[](PrepareOptions& p) { p.background = Colour(0, 0, 0); }}) {
        PrepareOptions p;
        change(p);
        EXPECT_TRUE(PreparationInUse(p));
    }
}

// Shrinking by whole and other factors, enlarging, odd and even differences, thin pictures
// and sizes of 1, in every fit.
TEST(Prepare, SizesAndFitsMatchReference) {
    const int pictures[][2] = {{12, 8}, {7, 5}, {1, 9}, {9, 1}, {1, 1}, {20, 6}};
    // A side of 0 is derived from the picture's shape, and 0 x 0 keeps its size. For the 12 x 8
    // picture, 6 x 4 and 3 x 2 divide by whole factors, 24 x 16 doubles, and 13 x 11 is neither.
    const int sizes[][2] = {{0, 0},   {6, 4},   {3, 2},  {5, 0},  {0, 7}, {1, 1},
                            {24, 16}, {13, 11}, {1, 12}, {12, 1}, {4, 9}, {36, 8}};
    uint32_t seed = 1;
    for (const auto& pic : pictures)
        for (const auto& size : sizes)
            for (Fit fit : {Fit::Contain, Fit::Cover, Fit::Stretch, Fit::None}) {
                // A new seed for each combination varies the colours as well as the sizes.
                const Picture source = Pattern(pic[0], pic[1], ++seed);
                PrepareOptions o;
                o.size.width = size[0], o.size.height = size[1];
                o.fit = fit;
                ExpectSameAsReference(source, o);
            }
}

TEST(Prepare, EveryOrientationMatchesReference) {
    const int sizes[][2] = {{0, 0}, {5, 3}, {0, 4}, {16, 0}, {3, 2}};
    // Both numbers are cast to their enums, which gives 16 pairs of rotation and mirror.
    for (int r = 0; r < 4; ++r)
        for (int m = 0; m < 4; ++m)
            for (const auto& size : sizes)
                for (Fit fit : {Fit::Contain, Fit::Cover, Fit::None}) {
                    PrepareOptions o;
                    o.rotation = static_cast<Rotation>(r);
                    o.mirror = static_cast<Mirror>(m);
                    o.size.width = size[0], o.size.height = size[1];
                    o.fit = fit;
                    // The picture is not square, so a quarter turn that failed to swap width and
                    // height would show in the plan.
                    ExpectSameAsReference(Pattern(7, 4, 99u + r * 4 + m), o, 2);
                    // A strip of 64 is cut down to the 5 rows there are, so the whole picture
                    // arrives in one call.
                    ExpectSameAsReference(Pattern(1, 5, 7u), o, 64);
                    // Shrunk several times over: runs with pixels between their ends.
                    ExpectSameAsReference(Pattern(23, 17, 3u + r), o, 4);
                }
}

// Every alpha over white, black, a colour and window (where the pixels arrive drawn and
// their alpha byte means nothing), with and without a size.
TEST(Prepare, BackgroundsMatchReference) {
    Picture every;
    every.w = 16, every.h = 16;
    // One pixel for each alpha, 256 in all, fills the 16 x 16 picture. The colour varies along
    // with it: alpha 2 gets 0x02060E, while odd alphas have green forced to 255, so alpha 1 gets
    // 0x01FF07.
    for (uint32_t a = 0; a < 256; ++a)
        every.px.push_back((a << 24) | (a * 0x010307u & 0xFFFFFF) | (a & 1 ? 0x00FF00u : 0));
    for (const Background& bg :
         {Colour(255, 255, 255), Colour(0, 0, 0), Colour(0x12, 0xAB, 0xEF), Background()})
        for (int sized = 0; sized < 2; ++sized) {
            PrepareOptions o;
            o.background = bg;
            o.backgroundGiven = true;
            if (sized) o.size = {5, 7};
            // Without a size, the quarter turn keeps a choice in use even over window, and each
            // output pixel still comes from a single source pixel, which tests the blend without
            // any averaging.
            o.rotation = sized ? Rotation::R0 : Rotation::R90;
            ExpectSameAsReference(every, o, 5);
        }
}

TEST(Prepare, BlendIsExact) {
    // The steps of 5 and 3 both divide 255, so the two ends of each range are included.
    for (uint32_t a = 0; a < 256; a += 5)
        for (uint32_t c = 0; c < 256; c += 3)
            for (uint32_t b : {0u, 1u, 128u, 254u, 255u}) {
                // The double 255.0 keeps the division from being cut to a whole number. The sum
                // above it is whole and 255 is odd, so the quotient never falls exactly on a half
                // and the treatment of ties cannot affect this test.
                const double exact = (a * c + (255.0 - a) * b) / 255.0;
                EXPECT_EQ(BlendChannel(a, c, b), Even(exact)) << a << " " << c << " " << b;
            }
    // At the two ends one colour passes through untouched, and the result's top byte is 0 rather
    // than the alpha.
    EXPECT_EQ(BlendPixel(0x00123456u, 0xABCDEFu), 0xABCDEFu);
    EXPECT_EQ(BlendPixel(0xFF123456u, 0xABCDEFu), 0x123456u);
}

TEST(Prepare, WholeFactorEnlargementRepeatsPixels) {
    const Picture source = Pattern(5, 3, 42);
    PrepareOptions o;
    o.size = {20, 12};
    // Window has to be given explicitly: with a size, the default would become white, and pixels
    // with alpha below 255 would no longer equal their source colour.
    o.background = Background();
    o.backgroundGiven = true;
    Preparation prep;
    ASSERT_TRUE(StartPreparation(prep, o, 5, 3, kWindow));
    PrepareRows(prep, source.px.data(), 3);
    std::vector<uint32_t> got(20 * 12);
    PreparedPixels(prep, 0, 12, got.data());
    // Both sides grow by 4 and the shape is kept, so there are no margins. Output columns 4 to 7
    // must all repeat source column 1.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(got[static_cast<size_t>(y) * 20 + x], source.at(x / 4, y / 4) & 0xFFFFFF);
}

TEST(Prepare, PlanPlacesTheOddPixelLast) {
    FitPlan plan;
    // 10 x 10 contained in 15 x 6: scaled 6 x 6, margins 4 left and 5 right.
    ASSERT_TRUE(PlanFit({15, 6}, Fit::Contain, 10, 10, plan));
    EXPECT_EQ(plan.scaledWidth, 6);
    EXPECT_EQ(plan.left, 4);
    EXPECT_EQ(plan.visibleWidth, 6);
    // Covered: scaled 15 x 15, cut 4 on top and 5 below.
    ASSERT_TRUE(PlanFit({15, 6}, Fit::Cover, 10, 10, plan));
    EXPECT_EQ(plan.scaledHeight, 15);
    EXPECT_EQ(plan.cutTop, 4);
    EXPECT_EQ(plan.visibleHeight, 6);
    // A size is what was asked, whatever the rotation: the caller orients first.
    int32_t ow = 0, oh = 0;
    OrientedSize(Rotation::R90, 30, 10, ow, oh);
    EXPECT_EQ(ow, 10);
    EXPECT_EQ(oh, 30);
    // The oriented picture is 10 x 30, so a width of 20 gives 30 * 20 / 10 = 60 rows. Passing the
    // unturned 30 x 10 would give about 7.
    ASSERT_TRUE(PlanFit({20, 0}, Fit::Contain, ow, oh, plan));
    EXPECT_EQ(plan.width, 20);
    EXPECT_EQ(plan.height, 60);
}

TEST(Prepare, DerivedSideOutOfRangeIsRefused) {
    FitPlan plan;
    // Sides may reach 32767 and no further, as the accepted case below shows. The second refusal
    // has both sides within that limit and fails on its area of 20000 x 20000.
    EXPECT_FALSE(PlanFit({0, 2}, Fit::Contain, 32767, 1, plan));       // width 65534
    EXPECT_FALSE(PlanFit({20000, 0}, Fit::Contain, 1000, 1000, plan)); // 4e8 pixels
    EXPECT_TRUE(PlanFit({0, 1}, Fit::Contain, 32767, 1, plan));
    EXPECT_EQ(plan.width, 32767);
    EXPECT_TRUE(PlanFit({1, 0}, Fit::Contain, 1000, 1, plan)); // max(1, 0.001 rounded)
    EXPECT_EQ(plan.height, 1);
    Preparation prep;
    PrepareOptions o;
    o.size = {0, 2};
    // The same request that the plan refuses must also be refused here, before any rows are handed
    // over.
    EXPECT_FALSE(StartPreparation(prep, o, 32767, 1, kWindow));
}

// The halves of the tone's two roundings, both clamps, and gamma entry by entry.
TEST(Prepare, ToneTableMatchesDefinition) {
    Tone t;
    EXPECT_TRUE(MakeToneTable(t).identity);
    // Worked for Y 200: adding 100 gives 300, clamped to 255; (255 - 128) * 50 / 100 is 63.5,
    // which rounds to 64, and 64 + 128 is 192. Cutting the half off would give 191.
    t.brightness = 100, t.contrast = -50;
    EXPECT_EQ(MakeToneTable(t).y[200], 192);
    const Tone cases[] = {{0, 0, 100},    {255, 0, 100},  {-255, 0, 100}, {0, 100, 100},
                          {0, -100, 100}, {0, 0, 10},     {0, 0, 1000},   {37, -13, 245},
                          {-20, 60, 55},  {255, 100, 10}, {0, 1, 100},    {0, 0, 150}};
    for (const Tone& tone : cases) {
        const ToneTable table = MakeToneTable(tone);
        bool identity = true;
        for (int y = 0; y < 256; ++y) {
            // The clamp comes before the contrast, so brightness that runs past the range is lost
            // and contrast cannot bring it back. With contrast -100 the factor is 0 and each entry
            // becomes 128 before gamma.
            const int y1 = std::clamp(y + tone.brightness, 0, 255);
            const int y2 = std::clamp(
                static_cast<int>(Even((y1 - 128) * (100 + tone.contrast) / 100.0)) + 128, 0, 255);
            const long double exact =
                255.0L * std::pow(static_cast<long double>(y2) / 255.0L,
                                  100.0L / static_cast<long double>(tone.gammaHundredths));
            const long double below = std::floor(exact);
            // This close to a half, the precision of pow cannot be relied on to tell which side
            // the true value lies on, so either neighbour is accepted.
            const bool nearHalf = std::fabs(exact - below - 0.5L) < 1e-9L;
            const int got = table.y[y];
            if (nearHalf)
                EXPECT_TRUE(got == below || got == below + 1) << y;
            else
                EXPECT_EQ(got, std::lround(exact))
                    << "Y " << y << " B " << tone.brightness << " C " << tone.contrast << " G "
                    << tone.gammaHundredths;
            if (got != y) identity = false;
        }
        // The flag must agree with the entries themselves: one entry that differs from its index
        // makes it false, and a table that maps each Y to itself must report true.
        EXPECT_EQ(table.identity, identity);
    }
}

TEST(Prepare, ToneAndHistogramMatchReference) {
    const Picture source = Pattern(11, 9, 5);
    for (const Tone& tone :
         {Tone{100, -50, 100}, Tone{-255, 0, 100}, Tone{0, 100, 10}, Tone{12, 30, 1000}}) {
        PrepareOptions o;
        o.tone = tone;
        o.size = {20, 6}; // margins, which the histogram leaves out
        ExpectSameAsReference(source, o);
        // The second run keeps the picture's own size, so it has no margins and its histogram
        // covers all 99 pixels.
        o.size = {0, 0};
        ExpectSameAsReference(source, o);
    }
}

// A strip may be any height; rows past the source's last are not taken.
TEST(Prepare, StripsOfAnyHeight) {
    const Picture source = Pattern(13, 10, 77);
    PrepareOptions o;
    o.size = {5, 4};
    o.rotation = Rotation::R270;
    // A strip of 4 leaves a last one of 2 rows, and a strip of 10 is the whole picture.
    for (int strip : {1, 4, 10}) ExpectSameAsReference(source, o, strip);
    Preparation prep;
    ASSERT_TRUE(StartPreparation(prep, o, 13, 10, kWindow));
    // The buffer really holds the 12 rows announced below, although the source has 10, so reading
    // all of them would stay within it.
    std::vector<uint32_t> rows(13 * 12, 0);
    EXPECT_EQ(PrepareRows(prep, rows.data(), 12), 10);
    // Once the source is complete, a further call takes nothing and reports 0 instead of failing.
    EXPECT_EQ(PrepareRows(prep, rows.data(), 1), 0);
}

} // namespace
