// Metafiles (EMF and WMF) paint only what their records draw: every pixel they leave alone
// shows the button-face colour, as for any picture that is drawn, through a drop and through
// a console run. The fixtures are made here with GDI.
#include "tests/win/harness.h"
#include "tests/win/window_helpers.h"

#include "app/console.h"
#include "app/state.h"
#include "core/bmp1.h"
#include "core/ids.h"
#include "core/pixel_rule.h"
#include "win/dialog.h"
#include "win/guards.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace helpers;

namespace {

constexpr int kWidth = 81, kHeight = 40;

// What the metafile draws, in pixels: a dark block and a light one over part of the frame;
// the rest of the frame is left unpainted.
void DrawContent(HDC dc) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    ScopedGdiObject dark(CreateSolidBrush(RGB(20, 30, 40)));
    ScopedGdiObject light(CreateSolidBrush(RGB(250, 240, 230)));
    HGDIOBJ old = SelectObject(dc, dark.get());
    Rectangle(dc, 10, 5, 40, 30);
    SelectObject(dc, light.get());
    Rectangle(dc, 50, 20, 70, 35);
    SelectObject(dc, old);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    ScopedFile f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD n = 0;
    WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
}

// An enhanced metafile whose frame is kWidth x kHeight screen pixels.
void WriteEmf(const std::string& path) {
    ScopedWindowDc screen(nullptr);
    const int mmW = GetDeviceCaps(screen.get(), HORZSIZE),
              pxW = GetDeviceCaps(screen.get(), HORZRES);
    const int mmH = GetDeviceCaps(screen.get(), VERTSIZE),
              pxH = GetDeviceCaps(screen.get(), VERTRES);
    const RECT frame{0, 0, kWidth * mmW * 100 / pxW, kHeight * mmH * 100 / pxH};
    HDC dc = CreateEnhMetaFileA(screen.get(), path.c_str(), &frame, nullptr);
    ASSERT_TRUE(dc);
    DrawContent(dc);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

// A placeable Windows metafile: the 22-byte header with its bounding box (kWidth x kHeight
// units at 96 units per inch), then the metafile's records.
void WriteWmf(const std::string& path) {
    HDC dc = CreateMetaFileA(nullptr);
    ASSERT_TRUE(dc);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, kWidth, kHeight, nullptr);
    DrawContent(dc);
    HMETAFILE mf = CloseMetaFile(dc);
    const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
    std::vector<uint8_t> records(size);
    GetMetaFileBitsEx(mf, size, records.data());
    DeleteMetaFile(mf);
    const uint16_t head[10] = {0xCDD7, 0x9AC6, 0, 0, 0, kWidth, kHeight, 96, 0, 0};
    uint16_t sum = 0;
    for (uint16_t w : head) sum ^= w;
    std::vector<uint8_t> bytes;
    for (uint16_t w : head) bytes.insert(bytes.end(), {uint8_t(w & 0xFF), uint8_t(w >> 8)});
    bytes.insert(bytes.end(), {uint8_t(sum & 0xFF), uint8_t(sum >> 8)});
    bytes.insert(bytes.end(), records.begin(), records.end());
    WriteBytes(path, bytes);
}

// The picture drawn 1:1 over a canvas first filled with background (top-down 0x00RRGGBB).
std::vector<uint32_t> DrawnOver(const std::string& path, int& w, int& h, HBRUSH background) {
    Gdiplus::GpImage* image = nullptr;
    const std::wstring wide(path.begin(), path.end());
    if (Gdiplus::DllExports::GdipLoadImageFromFile(wide.c_str(), &image) != Gdiplus::Ok) return {};
    ScopedImage owned(image);
    UINT uw = 0, uh = 0;
    Gdiplus::DllExports::GdipGetImageWidth(image, &uw);
    Gdiplus::DllExports::GdipGetImageHeight(image, &uh);
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    ScopedGdiObject section(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!section || !dc.get()) return {};
    HGDIOBJ old = SelectObject(dc.get(), section.get());
    const RECT all{0, 0, w, h};
    FillRect(dc.get(), &all, background);
    Gdiplus::GpGraphics* g = nullptr;
    Gdiplus::DllExports::GdipCreateFromHDC(dc.get(), &g);
    Gdiplus::DllExports::GdipDrawImageRect(g, image, 0.0f, 0.0f, static_cast<float>(w),
                                           static_cast<float>(h));
    Gdiplus::DllExports::GdipDeleteGraphics(g);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(p, p + static_cast<size_t>(w) * h);
    for (uint32_t& px : pixels) px &= 0x00FFFFFFu;
    SelectObject(dc.get(), old);
    return pixels;
}

std::vector<uint32_t> Thresholded(const std::vector<uint32_t>& pixels, int threshold) {
    std::vector<uint32_t> out;
    for (uint32_t p : pixels)
        out.push_back(RoundedLuma(p) >= threshold ? kWhitePixel : kBlackPixel);
    return out;
}

class Metafile : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        folder = ScratchFolder(std::string("metafile-") + GetParam());
        path = folder + "part." + GetParam();
        if (std::string(GetParam()) == "emf")
            WriteEmf(path);
        else
            WriteWmf(path);
        ScopedGdiObject black(CreateSolidBrush(RGB(0, 0, 0)));
        expected = DrawnOver(path, width, height, GetSysColorBrush(COLOR_BTNFACE));
        ASSERT_FALSE(expected.empty());
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        // The fixture shows the fault: drawn over black (the fresh canvas's zeroes), its
        // unpainted parts convert differently, and both colours occur in the result.
        int bw = 0, bh = 0;
        const std::vector<uint32_t> overBlack =
            DrawnOver(path, bw, bh, static_cast<HBRUSH>(black.get()));
        ASSERT_NE(Thresholded(overBlack, 128), Thresholded(expected, 128));
        const std::vector<uint32_t> result = Thresholded(expected, 128);
        ASSERT_NE(std::count(result.begin(), result.end(), kWhitePixel), 0);
        ASSERT_NE(std::count(result.begin(), result.end(), kBlackPixel), 0);
    }

    std::string folder, path;
    int width = 0, height = 0;
    std::vector<uint32_t> expected; // drawn over the button face
};

TEST_P(Metafile, DropShowsItDrawnOverTheButtonFace) {
    HWND window = OpenMainWindow();
    DropOne(window, path);
    int w = 0, h = 0;
    EXPECT_EQ(CanvasPixels(GetDlgItem(window, IDC_SOURCE_VIEW), w, h), expected);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(ResultPixels(window), Thresholded(expected, 128));
    CloseMainWindow(window);
}

TEST_P(Metafile, ConsoleRunWritesItDrawnOverTheButtonFace) {
    const std::string out = folder + "out.bmp";
    StartTestServices();
    EXPECT_EQ(RunConsole(path + "\r-100\r" + out + "\r"), 0);
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodeBmp1(Thresholded(expected, 100).data(), width, height, file));
    EXPECT_EQ(ReadFileBytes(out), file);
}

INSTANTIATE_TEST_SUITE_P(Formats, Metafile, testing::Values("emf", "wmf"));

} // namespace
