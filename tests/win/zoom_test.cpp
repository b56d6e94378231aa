// The views' zoom driven as a user would: its keys through the levels and back, the window
// growing with it up to the work area and scrolling past it in screen pixels, each view
// painting its canvas pixels zoom x zoom large, Save and Copy at the picture's own size, and
// 8x on 12 megapixels in the memory of 1x.
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "core/bmp1.h"
#include "core/dpi.h"
#include "core/ids.h"
#include "win/canvas.h"
#include "win/dpi.h"
#include "win/guards.h"
#include "win/text.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <string>
#include <vector>

namespace {

using namespace helpers;

// A picture whose every pixel differs from its neighbours, so that a pixel shown in the
// wrong place shows.
std::vector<uint32_t> Colours(int width, int height) {
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
                static_cast<uint32_t>((x * 5 + y * 71) & 0xFF) << 8 |
                static_cast<uint32_t>((x * 97 + y * 3) & 0xFF);
    return px;
}

int Grey(int x, int y) {
    return (x * 29 + y * 53) % 256;
}

std::wstring StatusText(HWND window) {
    return WideTextOf(GetDlgItem(window, IDC_STATUS));
}

bool HasBars(HWND view) {
    return (GetWindowLongPtrW(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0;
}

// What the view shows, in a bitmap of its client size: what it paints for an owner-draw
// request, or (onScreen) what the screen shows in its client area once the window is
// painted in front.
std::vector<uint32_t> Painted(HWND view, int& width, int& height, bool onScreen = false) {
    RECT client;
    GetClientRect(view, &client);
    width = client.right;
    height = client.bottom;
    if (onScreen) {
        HWND window = GetParent(view);
        SetCursorPos(0, 0); // no tooltip over the views
        SetForegroundWindow(window);
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpUntilIdle(200);
    }
    ScopedWindowDc screen(onScreen ? view : nullptr);
    ScopedMemoryDc memory(CreateCompatibleDC(screen.get()));
    const BITMAPINFO bi = TopDown32(width, height);
    void* bits = nullptr;
    ScopedGdiObject section(CreateDIBSection(memory.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::vector<uint32_t> px;
    if (!section || !bits) return px;
    const HGDIOBJ old = SelectObject(memory.get(), section.get());
    if (onScreen) {
        BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY);
    } else {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(view));
        item.hwndItem = view;
        item.hDC = memory.get();
        item.rcItem = client;
        PaintPictureView(item);
    }
    GdiFlush();
    SelectObject(memory.get(), old);
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    px.assign(p, p + static_cast<size_t>(width) * height);
    for (uint32_t& v : px) v &= 0x00FFFFFF;
    return px;
}

// Every screen pixel (x, y) of the view shows canvas pixel ((ox + x) / zoom, (oy + y) / zoom),
// written out here from the canvas and the view's scroll position.
void ExpectPaintedNearest(HWND view, int zoom, bool onScreen = false) {
    int cw, ch, w, h;
    const std::vector<uint32_t> canvas = CanvasPixels(view, cw, ch);
    const std::vector<uint32_t> painted = Painted(view, w, h, onScreen);
    ASSERT_EQ(painted.size(), static_cast<size_t>(w) * h);
    const POINT o = ViewOrigin(view);
    size_t differing = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = (o.x + x) / zoom, sy = (o.y + y) / zoom;
            if (sx >= cw || sy >= ch) {
                ++outside;
                continue;
            }
            differing += painted[static_cast<size_t>(y) * w + x] !=
                         canvas[static_cast<size_t>(sy) * cw + sx];
        }
    EXPECT_EQ(differing, 0u) << "of " << painted.size() << " at " << zoom << "x";
    EXPECT_EQ(outside, 0u); // the view never shows past its zoomed canvas
}

struct Placement {
    RECT source, result, sourceCaption, resultCaption, help, status, outer;
};
Placement PlacementOf(HWND window) {
    Placement p;
    p.source = RectInParent(GetDlgItem(window, IDC_SOURCE_VIEW));
    p.result = RectInParent(GetDlgItem(window, IDC_RESULT_VIEW));
    p.sourceCaption = RectInParent(GetDlgItem(window, IDC_SOURCE_CAPTION));
    p.resultCaption = RectInParent(GetDlgItem(window, IDC_RESULT_CAPTION));
    p.help = RectInParent(GetDlgItem(window, IDC_HELP));
    p.status = RectInParent(GetDlgItem(window, IDC_STATUS));
    GetWindowRect(window, &p.outer);
    // A window moved back onto the work area as it grew stays where it went: its size
    // counts, not its place.
    OffsetRect(&p.outer, -p.outer.left, -p.outer.top);
    return p;
}
bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != 0;
}
void ExpectSamePlacement(const Placement& a, const Placement& b) {
    EXPECT_TRUE(a.source == b.source);
    EXPECT_TRUE(a.result == b.result);
    EXPECT_TRUE(a.sourceCaption == b.sourceCaption);
    EXPECT_TRUE(a.resultCaption == b.resultCaption);
    EXPECT_TRUE(a.help == b.help);
    EXPECT_TRUE(a.status == b.status);
    EXPECT_TRUE(a.outer == b.outer);
}

// The memory the process has committed for itself (Wine reports it as the page file
// usage, and no private usage).
size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.PagefileUsage;
}

class Zoom : public testing::Test {
  protected:
    void SetUp() override {
        CurrentZoom = 1;
        CurrentChoices = ResultChoices();
        folder = ScratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (window) CloseMainWindow(window);
        CurrentZoom = 1;
        FileList.clear();
    }
    void Show(const std::string& name, const std::vector<uint32_t>& px, int w, int h) {
        WriteBmp32(folder + name, w, h, px);
        if (!window) window = OpenMainWindow();
        DropOne(window, folder + name);
    }
    HWND window = nullptr;
    std::string folder;
};

TEST_F(Zoom, KeysStepThroughTheLevelsAndBackToOneToOne) {
    constexpr int kW = 40, kH = 12;
    Show("grey.bmp", GreyPicture(kW, kH, Grey), kW, kH);
    ASSERT_NE(SourceImage, nullptr);
    const Placement plain = PlacementOf(window);
    HWND sv = GetDlgItem(window, IDC_SOURCE_VIEW), rv = GetDlgItem(window, IDC_RESULT_VIEW);
    struct Step {
        WORD key;
        int zoom;
    };
    const Step steps[] = {{VK_OEM_PLUS, 2}, {VK_ADD, 3},       {VK_OEM_PLUS, 4},
                          {VK_ADD, 8},      {VK_OEM_PLUS, 8},  {VK_OEM_MINUS, 4},
                          {VK_SUBTRACT, 3}, {VK_OEM_MINUS, 2}, {'0', 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.zoom);
        PressCtrl(window, s.key);
        EXPECT_EQ(StatusText(window), L" Zoom: " + std::to_wstring(s.zoom) + L"\u00d7");
        EXPECT_EQ(CurrentZoom, s.zoom);
        for (HWND view : {sv, rv}) {
            // The same views, shown larger: their canvases stay the picture's size.
            ASSERT_EQ(GetDlgItem(window, GetDlgCtrlID(view)), view);
            EXPECT_EQ(CanvasOf(view)->width, kW);
            EXPECT_EQ(CanvasOf(view)->height, kH);
            EXPECT_EQ(ClientSize(view).cx, kW * s.zoom);
            EXPECT_EQ(ClientSize(view).cy, kH * s.zoom);
            EXPECT_FALSE(HasBars(view));
            ExpectPaintedNearest(view, s.zoom);
            if (s.zoom == 3) ExpectPaintedNearest(view, s.zoom, true);
        }
        // The window holds both views side by side, and the chrome follows them.
        const RECT a = RectInParent(sv), b = RectInParent(rv);
        EXPECT_EQ(b.left, a.right + ScaleForDpi(2, WindowDpi(window)));
        EXPECT_EQ(RectInParent(GetDlgItem(window, IDC_RESULT_CAPTION)).right, b.right);
        EXPECT_GE(ClientSize(window).cx, b.right);
        EXPECT_GT(RectInParent(GetDlgItem(window, IDC_STATUS)).top, b.bottom);
    }
    // Back at 1:1 everything stands where it stood.
    ExpectSamePlacement(PlacementOf(window), plain);
    EXPECT_EQ(ResultPixels(window), ExpectedResult(GreyPicture(kW, kH, Grey), 128));
}

TEST_F(Zoom, SaveAndCopyTakeThePictureAtItsOwnSizeAndANewPictureKeepsTheZoom) {
    constexpr int kW = 40, kH = 12;
    const std::vector<uint32_t> px = GreyPicture(kW, kH, Grey);
    Show("grey.bmp", px, kW, kH);
    for (int i = 0; i < 3; ++i) Command(window, IDM_ZOOM_IN, 1);
    ASSERT_EQ(CurrentZoom, 4);

    std::vector<uint8_t> expected;
    const std::vector<uint32_t> result = ExpectedResult(px, 128);
    ASSERT_TRUE(EncodeBmp1(result.data(), kW, kH, expected));
    Visit dialog;
    AnswerFileDialog("Save as 1bpp bitmap", folder + "grey_1bpp.bmp", IDOK, &dialog);
    Command(window, IDC_SAVE);
    AwaitAnswer(dialog);
    ASSERT_TRUE(dialog.seen);
    EXPECT_TRUE(ReadFileBytes(folder + "grey_1bpp.bmp") == expected);

    Command(window, IDC_COPY, 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_DIB);
    const auto* header = block ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(block)) : nullptr;
    ASSERT_TRUE(header);
    EXPECT_EQ(header->biWidth, kW);
    EXPECT_EQ(header->biHeight, kH);
    GlobalUnlock(block);
    CloseClipboard();

    // The next picture comes at the zoom chosen.
    Show("colours.bmp", Colours(30, 20), 30, 20);
    HWND rv = GetDlgItem(window, IDC_RESULT_VIEW);
    EXPECT_EQ(ClientSize(rv).cx, 120);
    EXPECT_EQ(ClientSize(rv).cy, 80);
    EXPECT_EQ(CanvasOf(rv)->width, 30);
    ExpectPaintedNearest(GetDlgItem(window, IDC_SOURCE_VIEW), 4);
    EXPECT_EQ(SourcePixels(window), Colours(30, 20));
}

// A picture that fits at 1x passes the work area at 4x: the window stops at the work area,
// the views scroll together, their bars count screen pixels of the zoomed picture, and a
// line is the same 16 screen pixels as at 1x.
TEST_F(Zoom, FourTimesOnALargePictureScrollsInScreenPixels) {
    window = OpenMainWindow();
    const Rect work = WorkAreaOf(window);
    const int width = work.w / 4 - 10, height = work.h / 4 + 10;
    const std::vector<uint32_t> px = Colours(width, height);
    Show("large.bmp", px, width, height);
    HWND sv = GetDlgItem(window, IDC_SOURCE_VIEW), rv = GetDlgItem(window, IDC_RESULT_VIEW);
    ASSERT_FALSE(HasBars(sv));
    const Placement plain = PlacementOf(window);

    for (int i = 0; i < 3; ++i) Command(window, IDM_ZOOM_IN, 1);
    ASSERT_EQ(CurrentZoom, 4);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_GE(outer.left, work.x);
    EXPECT_GE(outer.top, work.y);
    EXPECT_LE(outer.right, work.x + work.w);
    EXPECT_LE(outer.bottom, work.y + work.h);
    for (HWND view : {sv, rv}) {
        const LONG_PTR style = GetWindowLongPtrW(view, GWL_STYLE);
        EXPECT_TRUE(style & WS_HSCROLL);
        EXPECT_TRUE(style & WS_VSCROLL);
        EXPECT_EQ(CanvasOf(view)->width, width);
        EXPECT_EQ(CanvasOf(view)->height, height);
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            ASSERT_TRUE(GetScrollInfo(view, bar, &si));
            const SIZE client = ClientSize(view);
            EXPECT_EQ(si.nMax + 1, 4 * (bar == SB_HORZ ? width : height));
            EXPECT_EQ(static_cast<int>(si.nPage), bar == SB_HORZ ? client.cx : client.cy);
        }
    }

    // The picture's middle, in the middle of the views at 1x, is there still (within a
    // pixel of 1x).
    const POINT middle = ViewOrigin(sv);
    const SIZE shown = ClientSize(sv);
    EXPECT_NEAR((middle.x + shown.cx / 2) / 4, width / 2, 1);
    EXPECT_NEAR((middle.y + shown.cy / 2) / 4, height / 2, 1);
    EXPECT_EQ(ViewOrigin(rv).x, middle.x);
    EXPECT_EQ(ViewOrigin(rv).y, middle.y);

    // One line on, in the source view: both move 16 screen pixels (4 canvas pixels).
    const int line = ScaleForDpi(16, WindowDpi(window));
    SendMessageW(sv, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    SendMessageW(sv, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    PumpUntilIdle();
    for (HWND view : {sv, rv}) {
        EXPECT_EQ(ViewOrigin(view).x, middle.x + line);
        EXPECT_EQ(ViewOrigin(view).y, middle.y + line);
    }
    ExpectPaintedNearest(sv, 4);

    // To the ends: both views show the zoomed picture's last screen pixels.
    SendMessageW(rv, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    SendMessageW(rv, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    PumpUntilIdle();
    for (HWND view : {sv, rv}) {
        const POINT o = ViewOrigin(view);
        const SIZE c = ClientSize(view);
        EXPECT_EQ(o.x + c.cx, 4 * width);
        EXPECT_EQ(o.y + c.cy, 4 * height);
        ExpectPaintedNearest(view, 4);
        ExpectPaintedNearest(view, 4, true); // and so the screen shows it
    }
    int w, h;
    const std::vector<uint32_t> painted = Painted(sv, w, h);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back(), px.back());

    // Back to 1:1: no bars, and the window as it was.
    Command(window, IDM_ZOOM_RESET, 1);
    EXPECT_FALSE(HasBars(sv));
    EXPECT_FALSE(HasBars(rv));
    EXPECT_EQ(ViewOrigin(sv).x, 0);
    EXPECT_EQ(ViewOrigin(rv).y, 0);
    ExpectSamePlacement(PlacementOf(window), plain);
}

// 8x on a 12-megapixel picture paints from the canvas of 1x: no canvas of the zoomed size
// (3 GB) nor of the part in view is kept.
TEST_F(Zoom, EightTimesOnTwelveMegapixelsInTheMemoryOfOneTimes) {
    const int width = 4000, height = 3000;
    Show("photo.bmp", Colours(width, height), width, height);
    ASSERT_NE(SourceImage, nullptr);
    HWND sv = GetDlgItem(window, IDC_SOURCE_VIEW), rv = GetDlgItem(window, IDC_RESULT_VIEW);
    RepaintView(sv);
    RepaintView(rv);
    const size_t before = PrivateBytes();
    ASSERT_GT(before, size_t{48} << 20); // the two canvases of 12 megapixels, at least
    for (int i = 0; i < 4; ++i) Command(window, IDM_ZOOM_IN, 1);
    ASSERT_EQ(CurrentZoom, 8);
    RepaintView(sv);
    RepaintView(rv);
    SendMessageW(rv, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    PumpUntilIdle();
    const size_t after = PrivateBytes();
    EXPECT_LT(after, before + (size_t{8} << 20)) << before << " to " << after;
    EXPECT_EQ(CanvasOf(sv)->width, width);
    EXPECT_EQ(CanvasOf(rv)->height, height);
    ExpectPaintedNearest(sv, 8);
    ExpectPaintedNearest(rv, 8);
}

} // namespace
