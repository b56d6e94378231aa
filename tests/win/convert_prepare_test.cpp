// The windowless road with the picture's preparation in use: the files ConvertFile writes are
// those of the reference preparation, from the pixels the decoder hands out, through the rule.
#include "tests/win/harness.h"

#include "app/convert.h"
#include "core/mono.h"
#include "tests/native/road_reference.h"
#include "tests/win/png_fixture.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixtures::WritePng;

using Gdiplus::DllExports::GdipBitmapLockBits;
using Gdiplus::DllExports::GdipBitmapUnlockBits;

// The pixels the decoder gives for a file, with their alpha: the reference's input.
reference::Picture Decoded(const std::string& path) {
    reference::Picture p;
    const std::wstring wide(path.begin(), path.end());
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromFile(wide.c_str(), &bitmap) != Gdiplus::Ok)
        return p;
    UINT w = 0, h = 0;
    Gdiplus::DllExports::GdipGetImageWidth(bitmap, &w);
    Gdiplus::DllExports::GdipGetImageHeight(bitmap, &h);
    p.w = static_cast<int>(w), p.h = static_cast<int>(h);
    p.px.resize(static_cast<size_t>(w) * h);
    Gdiplus::BitmapData data{};
    data.Width = w, data.Height = h, data.Stride = static_cast<INT>(w * 4);
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = p.px.data();
    const Gdiplus::GpRect rect(0, 0, p.w, p.h);
    if (GdipBitmapLockBits(bitmap, &rect,
                           Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                           PixelFormat32bppARGB, &data) == Gdiplus::Ok)
        GdipBitmapUnlockBits(bitmap, &data);
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
    return p;
}

// Colours of every kind, alpha 0 and 255 only when `binary` (what drawing over the window
// colour gives exactly), any alpha otherwise.
reference::Picture Pattern(int w, int h, bool binary) {
    reference::Picture p;
    p.w = w, p.h = h;
    uint32_t s = 2024;
    for (int i = 0; i < w * h; ++i) {
        s = s * 1664525u + 1013904223u;
        uint32_t a = s >> 24;
        if (binary || i % 4 == 0) a = a < 128 ? 0 : 255;
        p.px.push_back((a << 24) | ((s >> 5) & 0xFFFFFF));
    }
    return p;
}

uint32_t WindowColour() {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return reference::Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Every bit of a one-bit BMP against the rendering of the reference's toned Y: the plain
// rule (white where Y >= T) or a dithering, inverted when asked. The renderings themselves
// are checked on their own; here, that they are given the prepared picture.
void ExpectBmpIsReference(const std::vector<uint8_t>& file, const reference::ReferenceResult& want,
                          const MonoOptions& options) {
    const int w = want.picture.w, h = want.picture.h;
    std::vector<uint8_t> luma(want.tonedY.begin(), want.tonedY.end());
    std::vector<uint32_t> rendered(luma.size());
    if (options.mode == DitherMode::None) {
        for (size_t i = 0; i < luma.size(); ++i)
            rendered[i] = (luma[i] >= options.threshold) != options.invert ? 0xFFFFFF : 0;
    } else {
        MonoState state;
        MonoPictureToPixels(state, luma.data(), w, h, options, rendered.data());
    }
    ASSERT_GE(file.size(), 62u);
    ASSERT_EQ(Le32(file, 18), static_cast<uint32_t>(w));
    ASSERT_EQ(Le32(file, 22), static_cast<uint32_t>(h)); // bottom row first
    ASSERT_EQ(Le32(file, 58) & 0xFFFFFF, 0xFFFFFFu);     // index 1 is white
    const size_t offset = Le32(file, 10);
    const size_t stride = static_cast<size_t>((w + 31) / 32) * 4;
    ASSERT_EQ(file.size(), offset + stride * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t byte = file[offset + (h - 1 - y) * stride + x / 8];
            const bool white = (byte >> (7 - x % 8)) & 1;
            ASSERT_EQ(white, rendered[static_cast<size_t>(y) * w + x] != 0)
                << "pixel " << x << "," << y;
        }
}

Background Colour(uint8_t r, uint8_t g, uint8_t b) {
    Background bg;
    bg.window = false;
    bg.red = r, bg.green = g, bg.blue = b;
    return bg;
}

struct Case {
    const char* name;
    bool binaryAlpha; // alpha 0 and 255 only
    int w, h;
    PrepareOptions prepare;
    bool automatic;
    bool invert;
    DitherMode mode = DitherMode::None;
};

PrepareOptions Options(SizeRequest size, Fit fit, Rotation rotation, Mirror mirror,
                       const Background* background, Tone tone = Tone()) {
    PrepareOptions o;
    o.size = size;
    o.fit = fit;
    o.rotation = rotation;
    o.mirror = mirror;
    if (background) o.background = *background, o.backgroundGiven = true;
    o.tone = tone;
    return o;
}

TEST(ConvertPrepared, FilesMatchReference) {
    StartTestServices();
    const std::string folder = ScratchFolder("convert_prepare");
    const Background black = Colour(0, 0, 0), teal = Colour(0x12, 0xAB, 0xEF), window;
    const Case cases[] = {
        // A size alone: white under the transparent pixels, the height from the aspect.
        {"alpha_sized", false, 37, 23,
         Options({16, 0}, Fit::Contain, Rotation::R0, Mirror::None, nullptr), false, false},
        // A quarter turn of a picture that is not square, over black, at its own size.
        {"alpha_turned", false, 37, 23,
         Options({0, 0}, Fit::Contain, Rotation::R90, Mirror::None, &black), false, true},
        // Contained with margins above and below, turned the other way and mirrored.
        {"contain_margins", false, 41, 25,
         Options({30, 30}, Fit::Contain, Rotation::R270, Mirror::Horizontal, &teal), false, false},
        // Window: the decoder draws over the window colour, the margins take it too.
        {"window_margins", true, 33, 20,
         Options({50, 20}, Fit::Contain, Rotation::R180, Mirror::None, &window), false, false},
        // Covered and cut, toned, and the threshold found on the toned, scaled picture.
        {"cover_tone_auto", false, 40, 26,
         Options({17, 21}, Fit::Cover, Rotation::R0, Mirror::Both, nullptr, Tone{30, -20, 150}),
         true, false},
        // Floyd-Steinberg carries its error over the prepared picture, margins included.
        {"dithered", false, 45, 31,
         Options({24, 30}, Fit::Contain, Rotation::R90, Mirror::Vertical, &teal), false, false,
         DitherMode::FloydSteinberg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder + c.name + ".png";
        const std::string target = folder + c.name + ".bmp";
        WritePng(source, Pattern(c.w, c.h, c.binaryAlpha));
        reference::Picture decoded = Decoded(source);
        ASSERT_EQ(decoded.w, c.w);
        // Over the window colour the decoder draws, and alpha 0 or 255 gives it exactly.
        if (c.prepare.backgroundGiven && c.prepare.background.window)
            for (uint32_t& p : decoded.px) p = (p >> 24) ? p : WindowColour();
        const reference::ReferenceResult want =
            reference::Reference(decoded, c.prepare, WindowColour());
        ConvertChoices choices;
        choices.prepare = c.prepare;
        choices.automatic = c.automatic;
        choices.mono.invert = c.invert;
        choices.mono.mode = c.mode;
        choices.mono.threshold = 120;
        const ConvertResult result = ConvertFile(source, target, choices);
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(result.width, want.picture.w);
        EXPECT_EQ(result.height, want.picture.h);
        int threshold = 120;
        if (c.automatic) {
            // The rule that picks it is checked on its own; here, what it is given.
            LumaHistogram histogram;
            for (int y = 0; y < 256; ++y) histogram.count[y] = want.histogram[y];
            threshold = OtsuThreshold(histogram);
        }
        EXPECT_EQ(result.threshold, threshold);
        MonoOptions rendering = choices.mono;
        rendering.threshold = threshold;
        ExpectBmpIsReference(ReadFileBytes(target), want, rendering);
    }
}

// A side the aspect derives beyond the largest picture is a conversion error, and no file
// is written; without any choice the size written is the picture's own.
TEST(ConvertPrepared, DerivedSideOutOfRangeWritesNothing) {
    StartTestServices();
    const std::string folder = ScratchFolder("convert_prepare_range");
    const std::string source = folder + "thin.png";
    WritePng(source, Pattern(3000, 1, false));
    ConvertChoices choices;
    choices.prepare.size = {0, 20}; // 60000 wide
    const ConvertResult refused = ConvertFile(source, folder + "out.bmp", choices);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(ReadFileBytes(folder + "out.bmp").empty());
    const ConvertResult plain = ConvertFile(source, folder + "plain.bmp", ConvertChoices());
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.width, 3000);
    EXPECT_EQ(plain.height, 1);
}

} // namespace
