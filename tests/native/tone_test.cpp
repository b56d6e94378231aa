// The tone dialog's layout and texts, and the tone table's effect on the renderings that
// compare Y with cuts (the plain rule, the ordered pattern) and on the automatic threshold,
// against the definitions written out here.
#include "core/tone.h"

#include "core/mono.h"
#include "core/prepare.h"
#include "tests/native/bayer_reference.h"
#include "tests/native/road_reference.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Brightness, contrast and gamma in hundredths: the neutral tone, each setting alone including the
// ends of its range, then mixtures. The last lies one step off neutral in all three, where
// rounding is easily lost.
const Tone kTones[] = {
    {0, 0, 100},     {100, -50, 100},   {255, 0, 100}, {-255, 0, 100}, {0, 100, 100},
    {0, -100, 100},  {0, 0, 10},        {0, 0, 1000},  {-40, 60, 37},  {12, 30, 1000},
    {-255, 100, 10}, {255, -100, 1000}, {1, 1, 101},
};

std::string Describe(const Tone& t) {
    return "B " + std::to_string(t.brightness) + ", C " + std::to_string(t.contrast) + ", G " +
           std::to_string(t.gammaHundredths);
}

TEST(ToneCut, DecidesOnUntonedYAsTheCutDecidesOnTonedY) {
    for (const Tone& tone : kTones) {
        SCOPED_TRACE(Describe(tone));
        const ToneTable table = MakeToneTable(tone);
        // Both ends are included: a cut of 0 is met by every Y and a cut of 256 by none, so the
        // moved cut must also be able to lie outside 0..255 on the high side.
        for (int cut = 0; cut <= 256; ++cut) {
            // One moved cut can stand for the whole table because toning never makes a brighter Y
            // darker than a dimmer one; Y values may merge, but they do not swap.
            const int moved = ToneCut(table, cut);
            for (int y = 0; y < 256; ++y)
                ASSERT_EQ(reference::ReferenceTone(y, tone) >= cut, y >= moved)
                    << "cut " << cut << ", y " << y;
        }
    }
    // The worked case: Y = 200 with B = 100, C = -50 is 192, so a cut of 192 takes it.
    const ToneTable table = MakeToneTable({100, -50, 100});
    EXPECT_LE(ToneCut(table, 192), 200);
    EXPECT_GT(ToneCut(table, 193), 200);
}

// Each rendering of a w x h plane of toned Y, from its definition (1 = white).
std::vector<int> ReferenceRender(DitherMode mode, const std::vector<int>& y, int w, int h, int t) {
    static const std::vector<std::vector<int>> m = reference::Bayer8();
    // e gathers the error handed to pixels not yet reached, in the same row-by-row order as y.
    std::vector<int> white(y.size()), e(y.size() + 2 * static_cast<size_t>(w) + 2, 0);
    // Shares that fall off the left, right or bottom edge are lost, not given to another pixel.
    const auto carry = [&](int x, int r, int part) {
        if (x >= 0 && x < w && r < h) e[static_cast<size_t>(r) * w + x] += part;
    };
    // Rows run top to bottom and always left to right. The diffusing modes depend on it: a pixel's
    // error must be complete before the pixel is decided.
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(r) * w + x;
            if (mode == DitherMode::None) {
                white[i] = y[i] >= t;
            } else if (mode == DitherMode::Ordered) {
                // This is y + 255 * ((2m + 1) / 128 - 1/2) >= t, multiplied by 128 to stay in
                // whole numbers. A cell of 0 lowers y by about 125.5 and a cell of 63 raises it by
                // as much.
                white[i] = 128 * y[i] + 255 * (2 * m[r % 8][x % 8] + 1 - 64) >= 128 * t;
            } else {
                // The sum is not clamped, so it may leave 0..255 and the excess is passed on too.
                const int v = y[i] + e[i];
                white[i] = v >= t;
                const int err = v - (white[i] ? 255 : 0);
                if (mode == DitherMode::FloydSteinberg) {
                    // Division cuts towards zero, so the last share takes what is left and the
                    // four add up to err: 100 gives 43, 18, 31 and 8.
                    const int right = err * 7 / 16, belowLeft = err * 3 / 16, below = err * 5 / 16;
                    carry(x + 1, r, right);
                    carry(x - 1, r + 1, belowLeft);
                    carry(x, r + 1, below);
                    carry(x + 1, r + 1, err - right - belowLeft - below);
                } else {
                    // Six shares of an eighth pass on about three quarters and the rest is
                    // dropped: of 100, six times 12 is 72, and 28 vanish.
                    const int q = err / 8;
                    carry(x + 1, r, q);
                    carry(x + 2, r, q);
                    carry(x - 1, r + 1, q);
                    carry(x, r + 1, q);
                    carry(x + 1, r + 1, q);
                    carry(x, r + 2, q);
                }
            }
        }
    return white;
}

TEST(ToneMono, EveryRenderingOfTheUntonedPlaneIsThatOfTheTonedOne) {
    // Every Y in every position of the pattern: 256 columns and more, rows past the pattern.
    constexpr int w = 256 + 5, h = 11;
    std::vector<uint8_t> luma(static_cast<size_t>(w) * h);
    // As 7 is odd, any 256 neighbouring columns hold each Y once; the 31 shifts the sequence from
    // row to row.
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) luma[static_cast<size_t>(r) * w + x] = (x * 7 + r * 31) % 256;
    const DitherMode modes[] = {DitherMode::None, DitherMode::Ordered, DitherMode::FloydSteinberg,
                                DitherMode::Atkinson};
    for (const Tone& tone : kTones) {
        std::vector<int> toned;
        for (uint8_t v : luma) toned.push_back(reference::ReferenceTone(v, tone));
        for (DitherMode mode : modes)
            for (int t : {0, 1, 100, 128, 192, 254, 255}) {
                // Computed once for both values of invert, since inverting swaps the two output
                // colours and must not change which pixels pass the threshold.
                const std::vector<int> white = ReferenceRender(mode, toned, w, h, t);
                for (bool invert : {false, true}) {
                    SCOPED_TRACE(Describe(tone) + ", mode " + std::to_string(int(mode)) +
                                 ", invert " + std::to_string(invert) + ", t " + std::to_string(t));
                    MonoOptions o;
                    o.mode = mode;
                    o.invert = invert;
                    o.threshold = t;
                    const ToneTable table = MakeToneTable(tone);
                    // A fresh state for each combination, because it carries on from strip to
                    // strip. The tone goes in after StartMono and before the first row, and the
                    // rows handed over are the untoned ones.
                    MonoState state;
                    StartMono(state, w, o);
                    ApplyToneToMono(state, table);
                    std::vector<uint32_t> out(luma.size());
                    // In strips of odd and even heights, as a row-at-a-time rendering hands
                    // them in.
                    MonoRowsToPixels(state, luma.data(), 3, out.data());
                    // The strips are 3, 1 and 7 rows, starting at rows 0, 3 and 4. Pattern row and
                    // pending error must therefore survive from call to call, or the rows after a
                    // seam differ.
                    MonoRowsToPixels(state, luma.data() + 3 * w, 1, out.data() + 3 * w);
                    MonoRowsToPixels(state, luma.data() + 4 * w, h - 4, out.data() + 4 * w);
                    for (size_t i = 0; i < out.size(); ++i)
                        ASSERT_EQ(out[i], (white[i] != 0) != invert ? 0x00FFFFFFu : 0u)
                            << "x " << i % w << " row " << i / w;
                }
            }
    }
}

TEST(ToneTable, HistogramIsThatOfTheTonedY) {
    std::vector<uint8_t> luma(1000);
    // i * i * 7 + i is even for every i, so the odd Y stay empty while the even ones repeat.
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = static_cast<uint8_t>((i * i * 7 + i) % 256);
    LumaHistogram plain;
    AddToHistogram(plain, luma.data(), luma.size());
    for (const Tone& tone : kTones) {
        SCOPED_TRACE(Describe(tone));
        std::vector<uint64_t> expected(256, 0);
        for (uint8_t v : luma) ++expected[static_cast<size_t>(reference::ReferenceTone(v, tone))];
        // Toning the counts must equal toning each pixel and counting afterwards. Bins can merge:
        // at contrast -100 with neutral gamma every Y becomes 128, whose bin must then hold all
        // 1000.
        const LumaHistogram histogram = ToneHistogram(plain, MakeToneTable(tone));
        for (int v = 0; v < 256; ++v) ASSERT_EQ(histogram.count[v], expected[v]) << v;
    }
}

TEST(ToneSliders, PositionsBecomeTheToneWithinItsRanges) {
    struct Case {
        int slider, position;
        Tone after;
    };
    // No setting is neutral, so a slider that disturbs or resets one of the other two shows up.
    const Tone start{10, -20, 150};
    // Positions one step or more beyond a range are held to its end. IDC_TONE_RESET is no slider,
    // so its position leaves the tone as it was.
    const Case cases[] = {
        {IDC_TONE_BRIGHTNESS, 100, {100, -20, 150}}, {IDC_TONE_BRIGHTNESS, -300, {-255, -20, 150}},
        {IDC_TONE_BRIGHTNESS, 256, {255, -20, 150}}, {IDC_TONE_CONTRAST, -50, {10, -50, 150}},
        {IDC_TONE_CONTRAST, 101, {10, 100, 150}},    {IDC_TONE_CONTRAST, -101, {10, -100, 150}},
        {IDC_TONE_GAMMA, 9, {10, -20, 10}},          {IDC_TONE_GAMMA, 1001, {10, -20, 1000}},
        {IDC_TONE_GAMMA, 237, {10, -20, 237}},       {IDC_TONE_RESET, 5, {10, -20, 150}},
    };
    for (const Case& c : cases) {
        const Tone t = ToneWithSlider(start, c.slider, c.position);
        EXPECT_EQ(t.brightness, c.after.brightness) << c.slider << " " << c.position;
        EXPECT_EQ(t.contrast, c.after.contrast) << c.slider << " " << c.position;
        EXPECT_EQ(t.gammaHundredths, c.after.gammaHundredths) << c.slider << " " << c.position;
    }
    EXPECT_EQ(GammaValueText(100), "1.00");
    EXPECT_EQ(GammaValueText(10), "0.10");
    // The hundredths keep their leading zero; without it 105 would read as 1.5.
    EXPECT_EQ(GammaValueText(105), "1.05");
    EXPECT_EQ(GammaValueText(1000), "10.00");
    EXPECT_EQ(GammaValueText(237), "2.37");
    EXPECT_EQ(ToneValueText(-255), "-255");
    EXPECT_EQ(ToneValueText(0), "0");
}

TEST(ToneDialog, PlacedBesideTheOwnerInsideTheWorkArea) {
    const Rect work{0, 0, 1280, 1000};
    struct Case {
        Rect owner;
        Rect at;
    };
    // The numbers follow from a 336 x 170 dialog. An owner ending at 600 leaves room to its right;
    // one ending at 1270 does not, so the dialog goes to 900 - 336 = 564. With neither side free
    // it ends at the work area's edge, 1280 - 336 = 944, and the lowest top is 1000 - 170 = 830.
    const Case cases[] = {
        {{100, 50, 500, 400}, {600, 50, 336, 170}},  // room on the right
        {{900, 50, 370, 400}, {564, 50, 336, 170}},  // none there: on the left
        {{10, 50, 1200, 400}, {944, 50, 336, 170}},  // neither: at the right edge
        {{100, 900, 500, 90}, {600, 830, 336, 170}}, // held above the bottom
        {{-50, -20, 300, 200}, {250, 0, 336, 170}},  // held below the top
        {{0, 0, 1280, 1000}, {944, 0, 336, 170}},    // the owner fills the work area
    };
    for (const Case& c : cases) {
        const Rect r = PlaceToneDialog(c.owner, 336, 170, work);
        EXPECT_EQ(r.x, c.at.x) << c.owner.x;
        EXPECT_EQ(r.y, c.at.y) << c.owner.x;
        EXPECT_EQ(r.w, 336);
        EXPECT_EQ(r.h, 170);
    }
    // A work area that does not start at 0 (a second monitor, a bar on the left).
    const Rect left = PlaceToneDialog({1300, 100, 300, 300}, 336, 170, {1280, 40, 1000, 700});
    EXPECT_EQ(left.x, 1600);
    EXPECT_EQ(left.y, 100);
    // The work area is smaller than the dialog: its top left corner wins, where aligning to the
    // right edge would give 1280 + 200 - 336 = 1144, outside it.
    const Rect tiny = PlaceToneDialog({1300, 100, 300, 300}, 336, 170, {1280, 40, 200, 100});
    EXPECT_EQ(tiny.x, 1280);
    EXPECT_EQ(tiny.y, 40);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 10 may stand beside one starting there.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ToneDialog, LayoutHoldsEveryControlInsideWithoutOverlapInTabOrder) {
    const ToneDialogLayout at96 = LayOutToneDialog(96, Tone{-40, 60, 37});
    EXPECT_EQ(at96.clientWidth, 330);
    EXPECT_EQ(at96.clientHeight, 140);
    // The order of this list is the tab order under test. Sliders carry no text; the value beside
    // each shows the tone passed in, gamma 37 as 0.37.
    const std::vector<std::pair<int, std::string>> expected = {
        {IDC_TONE_BRIGHTNESS_LABEL, "&Brightness"},
        {IDC_TONE_BRIGHTNESS, ""},
        {IDC_TONE_BRIGHTNESS_VALUE, "-40"},
        {IDC_TONE_CONTRAST_LABEL, "&Contrast"},
        {IDC_TONE_CONTRAST, ""},
        {IDC_TONE_CONTRAST_VALUE, "60"},
        {IDC_TONE_GAMMA_LABEL, "&Gamma"},
        {IDC_TONE_GAMMA, ""},
        {IDC_TONE_GAMMA_VALUE, "0.37"},
        {IDC_TONE_RESET, "&Reset"},
        {IDC_TONE_CLOSE, "Close"}};
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(at96.controls.size(), expected.size());
    std::set<char> mnemonics;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ToneControl& c = at96.controls[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.id, expected[i].first);
        EXPECT_EQ(c.text, expected[i].second);
        EXPECT_GE(c.at.x, 0);
        EXPECT_GE(c.at.y, 0);
        EXPECT_LE(c.at.x + c.at.w, at96.clientWidth);
        EXPECT_LE(c.at.y + c.at.h, at96.clientHeight);
        // Looking back only at earlier controls compares each pair once.
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(c.at, at96.controls[j].at)) << j;
        // A label's mnemonic takes the focus to the slider after it, so each is its own.
        const size_t amp = c.text.find('&');
        if (amp != std::string::npos) {
            // insert reports false for a letter already taken, which fails the check. Close has no
            // mnemonic and is skipped.
            EXPECT_TRUE(mnemonics.insert(static_cast<char>(c.text[amp + 1])).second);
        }
        // Each slider spans its range; a label stands on its slider's row, left of it.
        if (c.kind == ToneControlKind::Slider) {
            // Relies on each slider standing between its label and its value in the list, so both
            // neighbours exist.
            const ToneControl& label = at96.controls[i - 1];
            EXPECT_EQ(label.kind, ToneControlKind::Label);
            EXPECT_LT(label.at.x + label.at.w, c.at.x);
            EXPECT_GT(label.at.y + label.at.h, c.at.y);
            EXPECT_LT(label.at.y, c.at.y + c.at.h);
            EXPECT_EQ(at96.controls[i + 1].kind, ToneControlKind::Value);
        }
    }
    // Indices 1, 4 and 7 are the sliders of the list above. Their ranges are those ToneWithSlider
    // holds positions to, with gamma in hundredths from 0.10 to 10.00.
    EXPECT_EQ(at96.controls[1].minimum, -255);
    EXPECT_EQ(at96.controls[1].maximum, 255);
    EXPECT_EQ(at96.controls[4].minimum, -100);
    EXPECT_EQ(at96.controls[4].maximum, 100);
    EXPECT_EQ(at96.controls[7].minimum, 10);
    EXPECT_EQ(at96.controls[7].maximum, 1000);

    // At twice the DPI every rectangle and the client area are twice as large.
    const ToneDialogLayout at192 = LayOutToneDialog(192, Tone{-40, 60, 37});
    EXPECT_EQ(at192.clientWidth, 660);
    EXPECT_EQ(at192.clientHeight, 280);
    // Again a hard stop, as the loop reads both layouts at the same index.
    ASSERT_EQ(at192.controls.size(), at96.controls.size());
    for (size_t i = 0; i < at96.controls.size(); ++i) {
        const Rect a = at96.controls[i].at, b = at192.controls[i].at;
        EXPECT_EQ(b.x, 2 * a.x);
        EXPECT_EQ(b.y, 2 * a.y);
        EXPECT_EQ(b.w, 2 * a.w);
        EXPECT_EQ(b.h, 2 * a.h);
    }
}

} // namespace
