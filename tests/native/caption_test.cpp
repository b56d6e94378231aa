// The result view's caption: the choices in use named in their order, and the text cut to
// the caption's width.
#include "core/choices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each case gives the same four inputs to the caption, to the question whether it names a choice
// and to the batch status line, so the three cannot drift apart.
TEST(ResultCaption, NamesTheChoicesInUseInTheirOrder) {
    struct Case {
        ResultChoices choices;
        PrepareOptions prepare;
        HeaderLayout layout;
        LvglVersion lvgl;
        const char* text;
    };
    // Starts from the default options and changes just what the case is about.
    const auto prepared = [](auto change) {
        PrepareOptions p;
        change(p);
        return p;
    };
    const PrepareOptions plain;
    const ResultChoices none;
    const Case cases[] = {
        {none, plain, HeaderLayout::Rows, LvglVersion::V9, "1 bpp"},
        {{DitherMode::Atkinson, false, false},
         plain,
         HeaderLayout::Rows,
         LvglVersion::V9,
         "1 bpp \u00b7 Atkinson"},
        {{DitherMode::None, true, false},
         plain,
         HeaderLayout::Rows,
         LvglVersion::V9,
         "1 bpp \u00b7 inverted"},
        {{DitherMode::None, false, true},
         plain,
         HeaderLayout::Rows,
         LvglVersion::V9,
         "1 bpp \u00b7 auto"},
        {none, prepared([](PrepareOptions& p) {
             p.size = {296, 128};
         }),
         HeaderLayout::Rows, LvglVersion::V9, "1 bpp \u00b7 296 \u00d7 128"},
        {none, prepared([](PrepareOptions& p) {
             // A side of 0 is left open, so the caption names only the one that is given.
             p.size = {384, 0};
         }),
         HeaderLayout::Rows, LvglVersion::V9, "1 bpp \u00b7 384 wide"},
        {none, prepared([](PrepareOptions& p) {
             p.size = {0, 64};
         }),
         HeaderLayout::Rows, LvglVersion::V9, "1 bpp \u00b7 64 high"},
        {none, prepared([](PrepareOptions& p) { p.rotation = Rotation::R270; }), HeaderLayout::Rows,
         LvglVersion::V9, "1 bpp \u00b7 270\u00b0"},
        {none, prepared([](PrepareOptions& p) { p.mirror = Mirror::Both; }), HeaderLayout::Rows,
         LvglVersion::V9, "1 bpp \u00b7 flip both"},
        {none, prepared([](PrepareOptions& p) { p.tone.gammaHundredths = 220; }),
         HeaderLayout::Rows, LvglVersion::V9, "1 bpp \u00b7 tone"},
        {none, prepared([](PrepareOptions& p) { p.tone.contrast = -1; }), HeaderLayout::Rows,
         LvglVersion::V9, "1 bpp \u00b7 tone"},
        {none, plain, HeaderLayout::PagesMsb, LvglVersion::V9, "1 bpp \u00b7 pages MSB on top"},
        {none, plain, HeaderLayout::Rows, LvglVersion::V8, "1 bpp \u00b7 LVGL 8"},
        // A fit, a background alone and a fit without a size change nothing shown.
        {none, prepared([](PrepareOptions& p) {
             // The size keeps its default here, so the fit has nothing to act on and the text
             // stays at "1 bpp".
             p.fit = Fit::Cover;
             p.backgroundGiven = true;
             p.background.window = false;
         }),
         HeaderLayout::Rows, LvglVersion::V9, "1 bpp"},
        // Everything at once, in the order the road takes them.
        {{DitherMode::FloydSteinberg, true, true},
         prepared([](PrepareOptions& p) {
             // The rendering choices come first, then size, rotation, mirror and tone; the header
             // layout and the LVGL version close the line.
             p.size = {128, 64};
             p.rotation = Rotation::R90;
             p.mirror = Mirror::Horizontal;
             p.tone.brightness = 20;
         }),
         HeaderLayout::Pages,
         LvglVersion::V8,
         "1 bpp \u00b7 Floyd-Steinberg \u00b7 inverted \u00b7 auto \u00b7 128 \u00d7 64 \u00b7 "
         "90\u00b0 \u00b7 flip horizontal \u00b7 tone \u00b7 pages \u00b7 LVGL 8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResultCaptionText(c.choices, c.prepare, c.layout, c.lvgl), c.text);
        // Whether a case is at rest is read from its expected text, so no separate flag can
        // disagree with it.
        const bool rest = std::string(c.text) == "1 bpp";
        EXPECT_EQ(CaptionNamesChoices(c.choices, c.prepare, c.layout, c.lvgl), !rest) << c.text;
        // The batch line is the caption behind a leading space, but at rest it says " Ready"
        // instead of "1 bpp".
        EXPECT_EQ(BatchRestStatusText(c.choices, c.prepare, c.layout, c.lvgl),
                  rest ? std::string(" Ready") : std::string(" ") + c.text);
    }
}

// Every character measures 5, the ellipsis 3: counted by hand, not by the code.
int Measure(const std::string& s) {
    int width = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts a character once,
        // at its first byte.
        if ((c & 0xC0) == 0x80) continue;
        // The ellipsis is three bytes long, so three are compared from its first byte on; near the
        // end of the string compare takes what is left.
        width += s.compare(i, 3, "\u2026") == 0 ? 3 : 5;
    }
    return width;
}

TEST(FitTextToWidth, CutsBetweenCharactersAndEndsInAnEllipsis) {
    const std::string text = "1 bpp \u00b7 Atkinson \u00b7 inverted"; // 27 characters
    struct Case {
        int width;
        const char* fitted;
    };
    // The ellipsis counts against the width: at 134 the whole text, 135 wide, no longer fits, and
    // 26 characters with the ellipsis take 133. At 82 the word loses its last letter, leaving 15 *
    // 5 + 3 = 78. Below 8 not even one character fits beside the ellipsis, which then stands
    // alone, even at width 0 where it is itself too wide.
    const Case cases[] = {
        {135, "1 bpp \u00b7 Atkinson \u00b7 inverted"},      // 27 * 5: fits exactly
        {134, "1 bpp \u00b7 Atkinson \u00b7 inverte\u2026"}, // 26 * 5 + 3
        {83, "1 bpp \u00b7 Atkinson\u2026"},                 // never "Atkinson \u00b7\u2026"
        {82, "1 bpp \u00b7 Atkinso\u2026"},
        {28, "1 bpp\u2026"}, // never "1 bpp \u00b7\u2026"
        {27, "1 bp\u2026"},
        {8, "1\u2026"},
        {7, "\u2026"},
        {0, "\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitTextToWidth(text, c.width, Measure), c.fitted) << c.width;
    // A cut never splits a character of more than one byte.
    const std::string wide = "\u00d7\u00d7\u00d7\u00d7";
    // Two signs and the ellipsis take 13 of the 14, while a third sign would make 18. Each sign is
    // two bytes, so a cut counted in bytes could land inside one.
    EXPECT_EQ(FitTextToWidth(wide, 14, Measure), "\u00d7\u00d7\u2026");
}

} // namespace
