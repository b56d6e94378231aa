// The picture road in one process: loading through WM_LOAD_FILE, the views and the window
// around the picture, the result canvas, and the bitmap file written from it.
#include "tests/win/harness.h"

#include "app/state.h"
#include "core/bmp1.h"
#include "win/canvas.h"
#include "app/decode.h"
#include "app/picture.h"
#include "app/views.h"
#include "core/ids.h"
#include "app/save.h"

#include <commctrl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// The rule written out independently: single-precision weights widened to double, the sum
// in double (exact), rounded half to even by the FPU's default mode.
int ReferenceY(uint32_t pixel) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    const double l = r * static_cast<double>(0.299f) + g * static_cast<double>(0.587f) +
                     b * static_cast<double>(0.114f);
    return static_cast<int>(std::nearbyint(l));
}

std::vector<uint32_t> ReferenceResult(const std::vector<uint32_t>& pixels, int threshold) {
    std::vector<uint32_t> out(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        out[i] = ReferenceY(pixels[i]) >= threshold ? 0x00FFFFFFu : 0u;
    return out;
}

// A picture whose first pixels are the colours where the rounding decides, followed by a
// spread of colours that crosses every threshold.
std::vector<uint32_t> Pattern(int width, int height, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    uint32_t s = seed * 2654435761u + 1;
    for (uint32_t& p : px) {
        s = s * 1664525u + 1013904223u;
        p = (s >> 8) & 0x00FFFFFF;
    }
    const uint32_t special[] = {Rgb(3, 1, 44),      Rgb(2, 0, 43),      Rgb(128, 128, 128),
                                Rgb(127, 127, 127), Rgb(255, 0, 0),     Rgb(0, 255, 0),
                                Rgb(0, 0, 255),     Rgb(255, 255, 255), Rgb(0, 0, 0)};
    for (size_t i = 0; i < sizeof special / sizeof special[0] && i < px.size(); ++i)
        px[i] = special[i];
    return px;
}

// --- a PNG writer with stored (uncompressed) deflate blocks, for pictures with alpha ---

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, Crc32(body.data(), body.size()));
}

// A PNG of the given colour type from its filtered rows (a filter byte, then the row) and
// the chunks that go before the image data.
void WritePng(const std::string& path, int width, int height, uint8_t colourType,
              const std::vector<uint8_t>& raw,
              const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at),
                 raw.begin() + static_cast<ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    PutBe32(z, (b << 16) | a);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(width));
    PutBe32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0}); // 8 bits, deflate, no filter, no interlace
    PngChunk(file, "IHDR", ihdr);
    for (const auto& c : chunks) PngChunk(file, c.first, c.second);
    PngChunk(file, "IDAT", z);
    PngChunk(file, "IEND", {});
    WriteBytes(path, file);
}

// Top-down 0xAARRGGBB pixels as an 8-bit RGBA PNG.
void WritePngRgba(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
            raw.push_back(static_cast<uint8_t>(p >> 24));
        }
    }
    WritePng(path, width, height, 6, raw, {});
}

// The same pixels as a paletted PNG with a transparency chunk (at most 256 distinct values).
void WritePngPalette(const std::string& path, int width, int height,
                     const std::vector<uint32_t>& argb) {
    std::vector<uint32_t> palette;
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            auto at = std::find(palette.begin(), palette.end(), p);
            if (at == palette.end()) at = palette.insert(palette.end(), p);
            raw.push_back(static_cast<uint8_t>(at - palette.begin()));
        }
    }
    std::vector<uint8_t> plte, trns;
    for (uint32_t p : palette) {
        plte.insert(plte.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                 static_cast<uint8_t>(p)});
        trns.push_back(static_cast<uint8_t>(p >> 24));
    }
    WritePng(path, width, height, 3, raw, {{"PLTE", plte}, {"tRNS", trns}});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Names in a folder, "." and ".." left out.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string n = fd.cFileName;
        if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

uint32_t ButtonFace() {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

HWND View(HWND window, int id) {
    return GetDlgItem(window, id);
}

std::vector<uint32_t> Pixels(HWND window, int id, int& width, int& height) {
    return CanvasPixels(View(window, id), width, height);
}

// Loads a picture the way a drop or the Load command does, and pumps until it is handled.
void Load(HWND window, const std::string& path) {
    FileList = path + "\r";
    PostMessageW(window, WM_LOAD_FILE, 0, 0);
    PumpUntilIdle();
}

// Runs an action that must show a message box: returns the box's text (empty when none came).
template <typename Action> std::string BoxTextDuring(Action action) {
    std::string text;
    WhileModal([&] {
        text = DismissMessageBox();
        return !text.empty();
    });
    action();
    PumpUntil([&] { return !text.empty(); }, 3000);
    return text;
}

// Loads a picture that must fail: returns the text of the box shown meanwhile.
std::string LoadExpectingBox(HWND window, const std::string& path) {
    return BoxTextDuring([&] { Load(window, path); });
}

void MoveSlider(HWND window, int position) {
    HWND slider = View(window, IDC_THRESHOLD);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                 reinterpret_cast<LPARAM>(slider));
    PumpUntilIdle();
}

class PictureRoad : public testing::Test {
  protected:
    void SetUp() override {
        // Short folder names keep the paths shown in the status line whole.
        static int run = 0;
        folder = ScratchFolder("p" + std::to_string(++run));
        window = OpenMainWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        CloseMainWindow(window);
        FileList.clear();
        CurrentFile.clear();
    }
    std::string Fixture(const std::string& name, int width, int height, uint32_t seed,
                        std::vector<uint32_t>* pixels = nullptr) {
        const std::vector<uint32_t> px = Pattern(width, height, seed);
        WriteBmp32(folder + name, width, height, px);
        if (pixels) *pixels = px;
        return folder + name;
    }
    std::string folder;
    HWND window = nullptr;
};

TEST_F(PictureRoad, LoadedPictureConvertsExactlyAtEveryThresholdStep) {
    std::vector<uint32_t> px;
    const std::string path = Fixture("a.bmp", 37, 23, 1, &px);
    Load(window, path);
    EXPECT_EQ(CurrentFile, path);
    EXPECT_EQ(TextOf(View(window, IDC_STATUS)), " Loaded " + path + " (37x23)");
    EXPECT_TRUE(IsWindowEnabled(View(window, IDC_SAVE)));

    int w, h;
    EXPECT_EQ(Pixels(window, IDC_SOURCE_VIEW, w, h), px);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, w, h), ReferenceResult(px, 128));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);

    // Slider steps re-render from what was derived from the source; (3,1,44) sits on 6.5.
    for (int t : {7, 6, 0, 255, 129, 128}) {
        SCOPED_TRACE(t);
        MoveSlider(window, t);
        const std::vector<uint32_t> result = Pixels(window, IDC_RESULT_VIEW, w, h);
        EXPECT_EQ(result, ReferenceResult(px, t));
    }
    MoveSlider(window, 7);
    EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, w, h)[0], 0u); // (3,1,44): 6.5 rounds to 6
    MoveSlider(window, 6);
    EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, w, h)[0], 0x00FFFFFFu);
}

TEST_F(PictureRoad, SecondPictureOfTheSameSizeIsConvertedAfresh) {
    std::vector<uint32_t> first, second;
    const std::string a = Fixture("a.bmp", 40, 30, 1, &first);
    const std::string b = Fixture("b.bmp", 40, 30, 2, &second);
    ASSERT_NE(first, second);
    Load(window, a);
    MoveSlider(window, 100);
    Load(window, b);
    int w, h;
    EXPECT_EQ(Pixels(window, IDC_SOURCE_VIEW, w, h), second);
    EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, w, h), ReferenceResult(second, 100));
    MoveSlider(window, 150);
    EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, w, h), ReferenceResult(second, 150));
    EXPECT_EQ(TextOf(View(window, IDC_STATUS)), " Loaded " + b + " (40x30)");
}

TEST_F(PictureRoad, LongNameIsShortenedInTheStatusLine) {
    const std::string name(60, 'n');
    const std::string path = Fixture(name + ".bmp", 3, 2, 3);
    ASSERT_GT(path.size(), 70u);
    Load(window, path);
    EXPECT_EQ(TextOf(View(window, IDC_STATUS)),
              " Loaded " + path.substr(0, 34) + "..." + path.substr(path.size() - 34) + " (3x2)");
}

struct LayoutCase {
    int w, h;
    RECT sourceView, resultView, sourceCaption, resultCaption, status;
    POINT help;
    SIZE window;
};

TEST_F(PictureRoad, ViewsAndWindowFollowThePictureSize) {
    const LayoutCase small = {100,
                              50,
                              {4, 50, 106, 102},
                              {108, 50, 210, 102},
                              {4, 34, 106, 50},
                              {108, 34, 210, 50},
                              {25, 104, 396, 124},
                              {4, 104},
                              {404, 158}};
    const LayoutCase cases[] = {
        small,
        {300,
         200,
         {4, 50, 306, 252},
         {308, 50, 610, 252},
         {4, 34, 306, 50},
         {308, 34, 610, 50},
         {25, 254, 604, 274},
         {4, 254},
         {616, 308}},
        small, // back to a small picture: everything shrinks again
    };
    auto same = [](RECT a, RECT b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    auto show = [](RECT r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        RECT before;
        GetWindowRect(window, &before);
        // A new file each time: the picture shown holds its own file open.
        Load(window, Fixture(std::to_string(&c - cases) + ".bmp", c.w, c.h, 4));
        const std::pair<int, RECT> placed[] = {{IDC_SOURCE_VIEW, c.sourceView},
                                               {IDC_RESULT_VIEW, c.resultView},
                                               {IDC_SOURCE_CAPTION, c.sourceCaption},
                                               {IDC_RESULT_CAPTION, c.resultCaption},
                                               {IDC_STATUS, c.status}};
        for (const auto& [id, expected] : placed) {
            const RECT got = RectInParent(View(window, id));
            EXPECT_TRUE(same(got, expected)) << id << ": " << show(got);
        }
        const RECT hp = RectInParent(View(window, IDC_HELP));
        EXPECT_EQ(hp.left, c.help.x);
        EXPECT_EQ(hp.top, c.help.y);
        // Each view's canvas is its client area: the picture itself.
        for (int id : {IDC_SOURCE_VIEW, IDC_RESULT_VIEW}) {
            EXPECT_EQ(ClientSize(View(window, id)).cx, c.w);
            EXPECT_EQ(ClientSize(View(window, id)).cy, c.h);
            ASSERT_NE(CanvasOf(View(window, id)), nullptr);
            EXPECT_EQ(CanvasOf(View(window, id))->width, c.w);
            EXPECT_EQ(CanvasOf(View(window, id))->height, c.h);
        }
        RECT outer;
        GetWindowRect(window, &outer);
        EXPECT_EQ(outer.right - outer.left, c.window.cx);
        EXPECT_EQ(outer.bottom - outer.top, c.window.cy);
        EXPECT_EQ(outer.left, before.left);
        EXPECT_EQ(outer.top, before.top);
    }
}

// GDI+ keeps a picture's file open while the picture lives: once the next picture has
// replaced it, the file can be opened without sharing again.
TEST_F(PictureRoad, SecondLoadDisposesTheFirstPicture) {
    const std::string a = Fixture("a.bmp", 8, 8, 1);
    const std::string b = Fixture("b.bmp", 8, 8, 2);
    auto exclusive = [](const std::string& path) {
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        CloseHandle(f);
        return true;
    };
    Load(window, a);
    Gdiplus::GpImage* first = SourceImage;
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(exclusive(a)) << "the live picture should hold its file";
    Load(window, b);
    EXPECT_NE(SourceImage, nullptr);
    EXPECT_TRUE(exclusive(a));
    EXPECT_FALSE(exclusive(b));
}

struct FailedLoadCase {
    const char* name;
    std::vector<uint8_t> bytes; // empty: the file does not exist
};

std::vector<uint8_t> HugeBmpHeader() {
    // A 24-bit BMP that declares 65535 x 65535 pixels and carries a few bytes of data.
    std::vector<uint8_t> b(54 + 16, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 65535);
    put32(22, 65535);
    b[26] = 1;
    b[28] = 24;
    return b;
}

TEST_F(PictureRoad, FailedLoadKeepsThePictureShownAndSaysSo) {
    const FailedLoadCase cases[] = {
        {"broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H'}},
        {"text.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
        {"huge.bmp", HugeBmpHeader()},
        {"missing.png", {}},
    };
    std::vector<uint32_t> px;
    const std::string shown = Fixture("shown.bmp", 20, 10, 5, &px);
    Load(window, shown);
    Gdiplus::GpImage* picture = SourceImage;
    int w, h;
    const std::vector<uint32_t> result = Pixels(window, IDC_RESULT_VIEW, w, h);
    for (const FailedLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) WriteBytes(folder + c.name, c.bytes);
        EXPECT_EQ(LoadExpectingBox(window, folder + c.name), "Error loading image");
        EXPECT_EQ(TextOf(View(window, IDC_STATUS)), " Ready");
        EXPECT_EQ(SourceImage, picture);
        EXPECT_EQ(CurrentFile, shown);
        EXPECT_EQ(Pixels(window, IDC_SOURCE_VIEW, w, h), px);
        EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, w, h), result);
        EXPECT_EQ(ClientSize(View(window, IDC_RESULT_VIEW)).cx, 20);
        for (int id : {IDC_SAVE, IDC_PASTE, IDC_LOAD})
            EXPECT_TRUE(IsWindowEnabled(View(window, id)));
    }
    // The picture kept is still the one saved.
    ASSERT_EQ(
        SaveViewCanvas((folder + "kept.bmp").c_str(), View(window, IDC_RESULT_VIEW), BI_RGB, 1), 1);
    std::vector<uint8_t> expected;
    ASSERT_TRUE(EncodeBmp1(ReferenceResult(px, 128).data(), 20, 10, expected));
    EXPECT_EQ(ReadFileBytes(folder + "kept.bmp"), expected);
}

// Pictures whose canvases the program will not take on are refused before anything changes,
// even when the decoder produced them.
TEST_F(PictureRoad, PictureTooLargeIsRefused) {
    std::vector<uint32_t> px;
    const std::string shown = Fixture("shown.bmp", 12, 9, 6, &px);
    Load(window, shown);
    Gdiplus::GpImage* picture = SourceImage;
    for (SIZE size : {SIZE{40000, 1}, SIZE{1, 40000}, SIZE{20000, 20000}}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        Gdiplus::GpBitmap* big = nullptr;
        ASSERT_EQ(Gdiplus::DllExports::GdipCreateBitmapFromScan0(
                      size.cx, size.cy, 0, PixelFormat1bppIndexed, nullptr, &big),
                  Gdiplus::Ok);
        bool accepted = true;
        EXPECT_EQ(BoxTextDuring([&] { accepted = AcceptPicture(window, big); }),
                  "Error loading image");
        EXPECT_FALSE(accepted); // and big is released
        EXPECT_EQ(SourceImage, picture);
        int w, h;
        EXPECT_EQ(Pixels(window, IDC_SOURCE_VIEW, w, h), px);
        EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, w, h), ReferenceResult(px, 128));
        EXPECT_EQ(ClientSize(View(window, IDC_RESULT_VIEW)).cx, 12);
    }
}

// A file whose header declares a picture too large is refused before it is decoded: the
// decoder would take these, the program's load does not, and the picture shown stays.
TEST_F(PictureRoad, DeclaredSizeTooLargeIsRefusedBeforeDecoding) {
    std::vector<uint32_t> px;
    const std::string shown = Fixture("shown.bmp", 12, 9, 6, &px);
    Load(window, shown);
    for (SIZE size : {SIZE{32768, 1}, SIZE{1, 32768}}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        const std::string path = folder + "declared.bmp";
        WriteBmp32(path, size.cx, size.cy, std::vector<uint32_t>(32768, 0x808080));
        Gdiplus::GpImage* decoded = nullptr;
        const std::wstring wide(path.begin(), path.end());
        ASSERT_EQ(Gdiplus::DllExports::GdipLoadImageFromFile(wide.c_str(), &decoded), Gdiplus::Ok);
        Gdiplus::DllExports::GdipDisposeImage(decoded);
        EXPECT_EQ(LoadPicture(path), nullptr);
    }
    EXPECT_EQ(CurrentFile, shown);
    int w, h;
    EXPECT_EQ(Pixels(window, IDC_SOURCE_VIEW, w, h), px);
}

TEST_F(PictureRoad, TransparentPixelsConvertAsButtonFace) {
    // Left half fully transparent black, right half opaque: white, black and (3,1,44).
    const int w = 6, h = 4;
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    const uint32_t opaque[] = {0xFFFFFFFFu, 0xFF000000u, 0xFF03012Cu};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            argb[static_cast<size_t>(y) * w + x] = x < 3 ? 0x00000000u : opaque[(x + y) % 3];
    std::vector<uint32_t> expectedSource(argb.size());
    for (size_t i = 0; i < argb.size(); ++i)
        expectedSource[i] = (argb[i] >> 24) ? argb[i] & 0x00FFFFFF : ButtonFace();

    WritePngRgba(folder + "alpha.png", w, h, argb);
    WritePngPalette(folder + "palette.png", w, h, argb);
    for (const char* name : {"alpha.png", "palette.png"}) {
        SCOPED_TRACE(name);
        Load(window, folder + name);
        ASSERT_EQ(TextOf(View(window, IDC_STATUS)), " Loaded " + folder + name + " (6x4)");
        int cw, ch;
        EXPECT_EQ(Pixels(window, IDC_SOURCE_VIEW, cw, ch), expectedSource);
        // The face colour decides: white at 128 and black at 255 whatever the black beneath.
        for (int t : {128, 255, 7}) {
            SCOPED_TRACE(t);
            MoveSlider(window, t);
            EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, cw, ch), ReferenceResult(expectedSource, t));
        }
        MoveSlider(window, 128);
    }
}

// --- the bitmap file ---

// The canvas as GDI itself converts it to one bit per pixel, rows bottom-up: the pixel rows a
// capture of the visible window would give.
std::vector<uint8_t> GdiOneBitRows(HWND view) {
    Canvas* c = CanvasOf(view);
    if (!c) return {};
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } bi{};
    bi.header.biSize = sizeof(BITMAPINFOHEADER);
    bi.header.biWidth = c->width;
    bi.header.biHeight = c->height;
    bi.header.biPlanes = 1;
    bi.header.biBitCount = 1;
    bi.header.biCompression = BI_RGB;
    const size_t stride = static_cast<size_t>((c->width + 31) / 32) * 4;
    std::vector<uint8_t> rows(stride * c->height);
    GetDIBits(c->dc, c->bitmap, 0, static_cast<UINT>(c->height), rows.data(),
              reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
    // Padding bits carry no pixels; the file has them zero.
    for (int y = 0; y < c->height; ++y)
        for (size_t bit = static_cast<size_t>(c->width); bit < stride * 8; ++bit)
            rows[y * stride + bit / 8] &= static_cast<uint8_t>(~(0x80u >> (bit % 8)));
    return rows;
}

TEST_F(PictureRoad, SavedFileIsTheEncodedResultShownOrMinimised) {
    // A row with padding, and rows long enough to be gathered in several pieces.
    for (SIZE size : {SIZE{33, 7}, SIZE{1029, 3}}) {
        const int w = size.cx, h = size.cy;
        SCOPED_TRACE(w);
        const std::string tag = std::to_string(w);
        std::vector<uint32_t> px;
        Load(window, Fixture(tag + ".bmp", w, h, 7, &px));
        MoveSlider(window, 100);
        std::vector<uint8_t> expected;
        ASSERT_TRUE(EncodeBmp1(ReferenceResult(px, 100).data(), w, h, expected));
        HWND result = View(window, IDC_RESULT_VIEW);

        // Saving over an existing file replaces it.
        const std::string shownPath = folder + tag + "-shown.bmp";
        WriteBytes(shownPath, std::vector<uint8_t>(5000, 0xAB));
        ASSERT_EQ(SaveViewCanvas(shownPath.c_str(), result, BI_RGB, 1), 1);
        const std::vector<uint8_t> shown = ReadFileBytes(shownPath);
        EXPECT_EQ(shown, expected);
        // The pixel rows are those GDI makes of the canvas at one bit per pixel.
        const std::vector<uint8_t> gdiRows = GdiOneBitRows(result);
        ASSERT_EQ(shown.size(), kBmpPixelOffset + gdiRows.size());
        EXPECT_TRUE(std::equal(gdiRows.begin(), gdiRows.end(), shown.begin() + kBmpPixelOffset));

        ShowWindow(window, SW_MINIMIZE);
        PumpUntilIdle();
        ASSERT_TRUE(IsIconic(window));
        const std::string minimisedPath = folder + tag + "-minimised.bmp";
        ASSERT_EQ(SaveViewCanvas(minimisedPath.c_str(), result, BI_RGB, 1), 1);
        EXPECT_EQ(ReadFileBytes(minimisedPath), expected);
        ShowWindow(window, SW_RESTORE);
        PumpUntilIdle();
    }
    // Nothing is left beside the files written.
    EXPECT_EQ(FolderEntries(folder),
              (std::vector<std::string>{"1029-minimised.bmp", "1029-shown.bmp", "1029.bmp",
                                        "33-minimised.bmp", "33-shown.bmp", "33.bmp"}));
}

TEST_F(PictureRoad, LockedTargetIsLeftAsItWas) {
    Load(window, Fixture("a.bmp", 10, 10, 8));
    const std::string target = folder + "locked.bmp";
    const std::vector<uint8_t> before(3000, 0x5C);
    WriteBytes(target, before);
    HANDLE lock = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SaveViewCanvas(target.c_str(), View(window, IDC_RESULT_VIEW), BI_RGB, 1), 0);
    CloseHandle(lock);
    EXPECT_EQ(ReadFileBytes(target), before);
    const std::vector<std::string> entries = FolderEntries(folder);
    EXPECT_EQ(entries, (std::vector<std::string>{"a.bmp", "locked.bmp"}));
}

TEST_F(PictureRoad, FailedWriteLeavesNoFileBehind) {
    Load(window, Fixture("a.bmp", 10, 10, 9));
    HWND result = View(window, IDC_RESULT_VIEW);
    CreateDirectoryA((folder + "sub").c_str(), nullptr);
    WriteBytes(folder + "sub\\inside.txt", {'k', 'e', 'e', 'p'});
    const std::string targets[] = {folder + "nowhere\\out.bmp", folder + "sub", folder + "sub\\"};
    for (const std::string& t : targets) {
        SCOPED_TRACE(t);
        EXPECT_EQ(SaveViewCanvas(t.c_str(), result, BI_RGB, 1), 0);
    }
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"a.bmp", "sub"}));
    EXPECT_EQ(FolderEntries(folder + "sub\\"), (std::vector<std::string>{"inside.txt"}));
    EXPECT_EQ(GetFileAttributesA((folder + "nowhere").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadFileBytes(folder + "sub\\inside.txt"),
              (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

// Temporary files left by earlier runs (here a hundred named as older versions named theirs
// for this very process) are passed over, never a reason to fail, whatever the length of the
// target's name; the save leaves no file of its own beside them.
TEST_F(PictureRoad, LeftoverTemporaryFilesDoNotStopASave) {
    Load(window, Fixture("a.bmp", 10, 10, 9));
    const std::string pid = std::to_string(GetCurrentProcessId());
    for (int n = 1; n <= 100; ++n)
        WriteBytes(folder + "~dm" + pid + "-" + std::to_string(n) + ".tmp", {'o', 'l', 'd'});
    const std::vector<std::string> before = FolderEntries(folder);
    HWND result = View(window, IDC_RESULT_VIEW);
    for (const char* name : {"out.bmp", "o.bmp", "a much longer name of a result.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SaveViewCanvas((folder + name).c_str(), result, BI_RGB, 1), 1);
        std::vector<std::string> expected = before;
        expected.push_back(name);
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> after = FolderEntries(folder);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, expected);
        DeleteFileA((folder + name).c_str());
    }
}

struct ArgumentCase {
    DWORD compression;
    WORD bitCount;
    const char* message; // nullptr: the checks pass
};

TEST_F(PictureRoad, ArgumentChecksShowTheirMessageWithoutOwner) {
    const ArgumentCase cases[] = {
        {1, 4, "RLE8 only applicable to 8 bpp bitmap"},
        {1, 1, "RLE8 only applicable to 8 bpp bitmap"},
        {2, 8, "RLE4 only applicable to 4 bpp bitmap"},
        {3, 24, "NITFIELDS only applicable to 16 or 32 bpp bitmaps"},
        {3, 1, "NITFIELDS only applicable to 16 or 32 bpp bitmaps"},
        {3, 0, nullptr},
        {3, 16, nullptr},
        {1, 8, nullptr},
        {2, 4, nullptr},
    };
    Load(window, Fixture("a.bmp", 4, 4, 10));
    const std::string target = folder + "out.bmp";
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.compression << "/" << c.bitCount);
        std::string text, caption;
        HWND owner = window;
        int ticks = 0;
        WhileModal([&] {
            if (HWND box = FindThreadWindow("#32770", "Error")) {
                caption = TextOf(box);
                owner = GetWindow(box, GW_OWNER);
                text = DismissMessageBox();
                return true;
            }
            return ++ticks > 6;
        });
        EXPECT_EQ(SaveViewCanvas(target.c_str(), View(window, IDC_RESULT_VIEW), c.compression,
                                 c.bitCount),
                  0);
        PumpUntil([&] { return !text.empty() || ticks > 6; }, 3000);
        if (c.message) {
            EXPECT_EQ(text, c.message);
            EXPECT_EQ(caption, "Error");
            EXPECT_EQ(owner, nullptr);
        } else {
            EXPECT_EQ(text, "");
        }
        EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// A pasted bitmap becomes the picture: the one shown before is released, the bitmap too.
TEST_F(PictureRoad, PastedBitmapReplacesThePicture) {
    const std::string before = Fixture("before.bmp", 8, 8, 12);
    Load(window, before);
    const int w = 21, h = 6;
    const std::vector<uint32_t> px = Pattern(w, h, 13);
    BITMAPINFO bi = TopDown32(w, h);
    HDC screen = GetDC(nullptr);
    HBITMAP pasted = CreateCompatibleBitmap(screen, w, h);
    SetDIBits(screen, pasted, 0, h, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(FitViewsToPicture(window, w, h));
    EXPECT_TRUE(AdoptPastedBitmap(window, pasted));
    PumpUntilIdle();

    EXPECT_EQ(GetObjectType(pasted), 0u);
    int cw, ch;
    EXPECT_EQ(Pixels(window, IDC_SOURCE_VIEW, cw, ch), px);
    EXPECT_EQ(Pixels(window, IDC_RESULT_VIEW, cw, ch), ReferenceResult(px, 128));
    int pw, ph;
    PictureSize(SourceImage, pw, ph);
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
    // The file of the picture replaced is no longer held.
    HANDLE f = CreateFileA(before.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

} // namespace
