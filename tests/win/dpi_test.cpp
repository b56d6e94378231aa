// The window at the display's DPI, in real windows: the chrome scaled from the 96-DPI control
// table with every text fitting its control, the previews 1:1 on the screen, a layout again
// on a DPI change, and a picture larger than the screen shown through linked scroll bars.
// The suite runs this program at 96 DPI and again at 120, 144 and 192 (tests/dpi/run_at_dpi.sh).
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "core/bmp1.h"
#include "core/controls.h"
#include "core/dpi.h"
#include "core/ids.h"
#include "core/layout.h"
#include "win/canvas.h"
#include "win/dialog.h"
#include "win/dpi.h"
#include "win/guards.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace helpers;

const char kSaveTitle[] = "Save as 1bpp bitmap";

std::wstring WideText(HWND control) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The size of a text drawn on one line in a font.
SIZE Measure(HWND control, HFONT font, const std::wstring& text) {
    ScopedWindowDc dc(control);
    const HGDIOBJ old = SelectObject(dc.get(), font);
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc.get(), text.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc.get(), old);
    return {needed.right, needed.bottom};
}

// The DPI of the system, the one the run was started at.
int SystemDpi() {
    ScopedWindowDc screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSX);
}

// The control's text, measured on one line with the control's own font, fits its client
// rectangle. A status line that names a file shows its path cut to 70 characters, as long
// as the folder the run keeps its pictures in: only its height is measured.
void ExpectTextFits(HWND control) {
    const std::wstring text = WideText(control);
    if (text.empty() || CanvasOf(control)) return; // picture views show no text
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    ASSERT_TRUE(font) << TextOf(control);
    const SIZE needed = Measure(control, font, text);
    RECT client;
    GetClientRect(control, &client);
    EXPECT_GT(needed.cx, 0);
    const bool namesAFile = GetDlgCtrlID(control) == IDC_STATUS && text.find(L'\\') != text.npos;
    if (!namesAFile) {
        EXPECT_LE(needed.cx, client.right) << TextOf(control);
    }
    EXPECT_LE(needed.cy, client.bottom) << TextOf(control);
}

// Every control's text fits it, and every control lies within the window's client area
// (the window's outer size, scaled, leaves room for its frame and caption at the DPI).
// The dialog face is a bitmap face with the sizes of the system's DPI: after a move to a
// lower DPI it is drawn in the smallest of those, larger than the layout, and the texts
// are not measured.
void ExpectAllTextsFit(HWND window) {
    const bool measured = DialogDpi(window) >= SystemDpi();
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        SCOPED_TRACE(GetDlgCtrlID(c));
        ExpectWithinClient(window, c);
        if (measured) ExpectTextFits(c);
    }
}

// The pixels the screen shows in the view's client area, 0x00RRGGBB.
std::vector<uint32_t> ScreenPixels(HWND view, int& width, int& height) {
    RECT client;
    GetClientRect(view, &client);
    width = client.right;
    height = client.bottom;
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    ScopedWindowDc screen(nullptr);
    ScopedMemoryDc memory(CreateCompatibleDC(screen.get()));
    const BITMAPINFO bi = TopDown32(width, height);
    void* bits = nullptr;
    ScopedGdiObject section(CreateDIBSection(memory.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::vector<uint32_t> px;
    if (!section || !bits) return px;
    const HGDIOBJ old = SelectObject(memory.get(), section.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), origin.x, origin.y, SRCCOPY);
    GdiFlush();
    SelectObject(memory.get(), old);
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    px.assign(p, p + static_cast<size_t>(width) * height);
    for (uint32_t& v : px) v &= 0x00FFFFFF;
    return px;
}

// The part of the canvas a view shows: its client size from the view's origin.
std::vector<uint32_t> ShownCanvas(HWND view, int width, int height) {
    int cw, ch;
    const std::vector<uint32_t> all = CanvasPixels(view, cw, ch);
    const POINT o = ViewOrigin(view);
    std::vector<uint32_t> part;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            part.push_back(all[static_cast<size_t>(o.y + y) * cw + o.x + x]);
    return part;
}

// The screen equals the canvas pixel for pixel where the view shows it.
void ExpectShownOneToOne(HWND window, HWND view) {
    SetCursorPos(0, 0); // no tooltip over the views
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpUntilIdle(200);
    int w, h;
    const std::vector<uint32_t> screen = ScreenPixels(view, w, h);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const std::vector<uint32_t> canvas = ShownCanvas(view, w, h);
    size_t differing = 0;
    for (size_t i = 0; i < screen.size(); ++i) differing += screen[i] != canvas[i];
    EXPECT_EQ(differing, 0u) << "of " << screen.size() << " pixels";
}

Rect TableRect(int id, int dpi) {
    for (const ControlSpec& c : kMainControls)
        if (c.id == id) return ScaleRectForDpi({c.x, c.y, c.width, c.height}, dpi);
    return {};
}

void ExpectAt(HWND control, const Rect& r) {
    const RECT got = RectInParent(control);
    EXPECT_EQ(got.left, r.x);
    EXPECT_EQ(got.top, r.y);
    EXPECT_EQ(got.right - got.left, r.w);
    EXPECT_EQ(got.bottom - got.top, r.h);
}

// A grey picture with a distinct pattern in each corner.
std::vector<uint32_t> Picture(int width, int height) {
    return GreyPicture(width, height,
                       [](int x, int y) { return (x * 7 + y * 13 + (x ^ y)) & 0xFF; });
}

// A DPI other than the one of the run.
int OtherDpi(HWND window) {
    return WindowDpi(window) == 144 ? 96 : 144;
}

// What the system sends on a move to a monitor of another DPI, with the window's own
// rectangle as the suggestion.
void ChangeDpi(HWND window, int dpi) {
    RECT suggested;
    GetWindowRect(window, &suggested);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    PumpUntilIdle();
}

class DpiTest : public testing::Test {
  protected:
    void TearDown() override {
        CloseMainWindow(window);
        FileList.clear();
    }
    // Opens the window on a picture of that size written in a scratch folder of that name;
    // returns the picture's pixels.
    std::vector<uint32_t> OpenOnPicture(const std::string& scratch, int width, int height) {
        const std::string path = ScratchFolder(scratch) + "picture.bmp";
        const std::vector<uint32_t> px = Picture(width, height);
        WriteBmp32(path, width, height, px);
        window = OpenMainWindow();
        DropOne(window, path);
        return px;
    }
    HWND window = nullptr;
};

TEST(DpiAwareness, TheProcessIsPerMonitorAware) {
    using ContextFn = HANDLE(WINAPI*)();
    using AwarenessFn = int(WINAPI*)(HANDLE);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    auto context = reinterpret_cast<ContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    auto awareness = reinterpret_cast<AwarenessFn>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(context && awareness);
    EXPECT_EQ(awareness(context()), 2); // DPI_AWARENESS_PER_MONITOR_AWARE
}

// The DPI the suite runs this program at (96 unless the runner says otherwise).
TEST(DpiAwareness, TheWindowsSeeTheDpiOfTheRun) {
    const char* expected = std::getenv("DUSKMOOR_EXPECTED_DPI");
    HWND window = OpenMainWindow();
    EXPECT_EQ(WindowDpi(window), expected ? std::atoi(expected) : kBaseDpi);
    CloseMainWindow(window);
}

TEST_F(DpiTest, ChromeScaledFromTheTableAndEveryTextFits) {
    window = OpenMainWindow();
    const int dpi = WindowDpi(window);
    RecordProperty("dpi", dpi);
    EXPECT_EQ(DialogDpi(window), dpi);
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, ScaleForDpi(kMainClientWidth, dpi));
    EXPECT_EQ(client.cy, ScaleForDpi(kMainClientHeight, dpi));
    for (const ControlSpec& c : kMainControls) {
        SCOPED_TRACE(c.id);
        ExpectAt(GetDlgItem(window, c.id), TableRect(c.id, dpi));
    }
    // The widest threshold label.
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    SendMessageW(slider, TBM_SETPOS, TRUE, 255);
    SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 255),
                 reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_THRESHOLD_LABEL)), "b&&w threshold: 255");
    ExpectAllTextsFit(window);
    // The icon buttons show the icon image drawn for the DPI.
    for (int id : {IDC_PASTE, IDC_HELP}) {
        const HICON icon =
            reinterpret_cast<HICON>(SendDlgItemMessageW(window, id, BM_GETIMAGE, IMAGE_ICON, 0));
        ASSERT_TRUE(icon) << id;
        EXPECT_EQ(IconSize(icon).cx, IconSizeForDpi(dpi)) << id;
    }
}

TEST_F(DpiTest, BatchLayoutTextsFit) {
    const std::string folder = ScratchFolder("dpi-batch");
    const std::string names = folder + "a.png\r" + folder + "b.png\r";
    window = OpenMainWindow(names);
    const int dpi = WindowDpi(window);
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_SAVE)), "Save 2 bitmaps");
    EXPECT_EQ(ClientSize(window).cx, BatchClientArea(dpi).w);
    EXPECT_EQ(ClientSize(window).cy, BatchClientArea(dpi).h);
    ExpectAllTextsFit(window);
    // At another DPI the compact layout is laid out again.
    const int other = OtherDpi(window);
    ChangeDpi(window, other);
    EXPECT_EQ(ClientSize(window).cx, BatchClientArea(other).w);
    EXPECT_EQ(ClientSize(window).cy, BatchClientArea(other).h);
    ExpectAt(GetDlgItem(window, IDC_SAVE), TableRect(IDC_SAVE, other));
    const RECT help = RectInParent(GetDlgItem(window, IDC_HELP));
    EXPECT_EQ(help.left, ScaleForDpi(4, other));
    EXPECT_EQ(help.top, ScaleForDpi(32, other));
    ExpectAllTextsFit(window);
}

// An empty view's canvas is as large as its client area and cross-hatched all over: white
// or button-face pixels only, and white in every row and every column.
void ExpectCrossHatchedAllOver(HWND view) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = CanvasPixels(view, w, h);
    ASSERT_EQ(w, ClientSize(view).cx);
    ASSERT_EQ(h, ClientSize(view).cy);
    const uint32_t face = GetSysColor(COLOR_BTNFACE);
    const uint32_t faceRgb = (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF);
    std::vector<bool> whiteInRow(static_cast<size_t>(h)), whiteInColumn(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = px[static_cast<size_t>(y) * w + x];
            ASSERT_TRUE(p == 0xFFFFFF || p == faceRgb) << x << "," << y;
            if (p == 0xFFFFFF) whiteInRow[y] = whiteInColumn[x] = true;
        }
    for (int y = 0; y < h; ++y) ASSERT_TRUE(whiteInRow[y]) << "row " << y;
    for (int x = 0; x < w; ++x) ASSERT_TRUE(whiteInColumn[x]) << "column " << x;
}

TEST_F(DpiTest, ADpiChangeBeforeAnyPicture) {
    window = OpenMainWindow();
    const int dpi = OtherDpi(window);
    ChangeDpi(window, dpi);
    EXPECT_EQ(ClientSize(window).cx, ScaleForDpi(kMainClientWidth, dpi));
    EXPECT_EQ(ClientSize(window).cy, ScaleForDpi(kMainClientHeight, dpi));
    for (const ControlSpec& c : kMainControls) {
        SCOPED_TRACE(c.id);
        ExpectAt(GetDlgItem(window, c.id), TableRect(c.id, dpi));
    }
    ExpectAllTextsFit(window);
    for (int id : {IDC_SOURCE_VIEW, IDC_RESULT_VIEW}) {
        SCOPED_TRACE(id);
        ExpectCrossHatchedAllOver(GetDlgItem(window, id));
        if (!HasFatalFailure()) ExpectShownOneToOne(window, GetDlgItem(window, id));
    }
}

TEST_F(DpiTest, HelpWindowScaledAndItsButtonFits) {
    window = OpenMainWindow();
    const int dpi = WindowDpi(window);
    EXPECT_TRUE(CheckHelpWindow(window, [dpi](HWND help) {
        EXPECT_EQ(ClientSize(help).cx, ScaleForDpi(400, dpi));
        EXPECT_EQ(ClientSize(help).cy, ScaleForDpi(272, dpi));
        HWND ok = GetDlgItem(help, IDOK);
        ExpectAt(ok, ScaleRectForDpi({179, 245, 42, 24}, dpi));
        ExpectTextFits(ok);
        // At another DPI: the client area and the button follow it.
        const int other = OtherDpi(help);
        ChangeDpi(help, other);
        EXPECT_EQ(ClientSize(help).cx, ScaleForDpi(400, other));
        ExpectAt(ok, ScaleRectForDpi({179, 245, 42, 24}, other));
        ExpectTextFits(ok);
    }));
}

TEST_F(DpiTest, PreviewsAreOneToOneOnTheScreen) {
    const int width = 150, height = 90;
    const std::vector<uint32_t> px = OpenOnPicture("dpi-preview", width, height);
    const int dpi = WindowDpi(window);
    for (int id : {IDC_SOURCE_VIEW, IDC_RESULT_VIEW}) {
        SCOPED_TRACE(id);
        HWND view = GetDlgItem(window, id);
        // The view is the picture in device pixels plus its frame, whatever the DPI.
        const RECT r = RectInParent(view);
        EXPECT_EQ(r.right - r.left, width + 2);
        EXPECT_EQ(r.bottom - r.top, height + 2);
        EXPECT_EQ(ClientSize(view).cx, width);
        EXPECT_EQ(ClientSize(view).cy, height);
        ExpectShownOneToOne(window, view);
    }
    EXPECT_EQ(SourcePixels(window), px);
    EXPECT_EQ(ResultPixels(window), ExpectedResult(px, 128));
    // The chrome around them is scaled.
    const PreviewLayout l = ComputePreviewLayout(width, height, dpi, WindowFrame(window));
    ExpectAt(GetDlgItem(window, IDC_RESULT_CAPTION), l.resultCaption);
    ExpectAt(GetDlgItem(window, IDC_STATUS), l.status);
    ExpectAllTextsFit(window);
}

// A move to a monitor of another DPI: the chrome follows the new DPI at the suggested
// place, the previews keep their pixels.
TEST_F(DpiTest, ADpiChangeLaysTheChromeOutAgain) {
    const int width = 160, height = 100;
    const std::vector<uint32_t> px = OpenOnPicture("dpi-change", width, height);
    const int dpi = WindowDpi(window) == 144 ? 96 : 144;
    RECT outer;
    GetWindowRect(window, &outer);
    RECT suggested{outer.left + 10, outer.top + 20, outer.left + 600, outer.top + 500};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    PumpUntilIdle();
    EXPECT_EQ(DialogDpi(window), dpi);
    for (int id : {IDC_LOAD, IDC_PASTE, IDC_THRESHOLD, IDC_THRESHOLD_LABEL, IDC_SAVE}) {
        SCOPED_TRACE(id);
        ExpectAt(GetDlgItem(window, id), TableRect(id, dpi));
    }
    const PreviewLayout l = ComputePreviewLayout(width, height, dpi, WindowFrame(window));
    const std::pair<int, Rect> placed[] = {{IDC_SOURCE_VIEW, l.sourceView},
                                           {IDC_RESULT_VIEW, l.resultView},
                                           {IDC_SOURCE_CAPTION, l.sourceCaption},
                                           {IDC_STATUS, l.status}};
    for (const auto& [id, rect] : placed) {
        SCOPED_TRACE(id);
        ExpectAt(GetDlgItem(window, id), rect);
    }
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, suggested.left);
    EXPECT_EQ(outer.top, suggested.top);
    EXPECT_EQ(outer.right - outer.left, l.windowWidth);
    EXPECT_EQ(outer.bottom - outer.top, l.windowHeight);
    EXPECT_EQ(SourcePixels(window), px);
    EXPECT_EQ(ResultPixels(window), ExpectedResult(px, 128));
    // The font is made for the new DPI and every text fits with it.
    LOGFONTW lf{};
    GetObjectW(
        reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(window, IDC_SAVE), WM_GETFONT, 0, 0)),
        sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, dpi, 72));
    ExpectAllTextsFit(window);
}

// A picture that fits the screen, in a window that would grow past the work area's right
// edge from where it stands: the window is moved back, the views show all of the picture.
TEST_F(DpiTest, AWindowGrowingPastTheEdgeIsMovedBack) {
    const std::string path = ScratchFolder("dpi-edge") + "wide.bmp";
    window = OpenMainWindow();
    const Rect work = WorkAreaOf(window);
    RECT before;
    GetWindowRect(window, &before);
    // Wide enough to pass the right edge from the centred window, narrow enough to fit.
    const int width = (work.x + work.w - before.left) / 2 + 20, height = 100;
    const PreviewLayout l =
        ComputePreviewLayout(width, height, WindowDpi(window), WindowFrame(window));
    ASSERT_GT(before.left + l.windowWidth, work.x + work.w);
    ASSERT_LE(l.windowWidth, work.w);
    WriteBmp32(path, width, height, Picture(width, height));
    DropOne(window, path);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right, work.x + work.w);
    EXPECT_EQ(outer.top, before.top);
    EXPECT_EQ(outer.right - outer.left, l.windowWidth);
    HWND rv = GetDlgItem(window, IDC_RESULT_VIEW);
    EXPECT_FALSE(GetWindowLongPtrW(rv, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(ClientSize(rv).cx, width);
    EXPECT_EQ(ClientSize(rv).cy, height);
}

// 4000 x 3000: the window stays within the work area and the views scroll together to
// the canvases' bottom-right pixels; Save and Copy take the whole picture.
TEST_F(DpiTest, APictureLargerThanTheScreen) {
    const std::string folder = ScratchFolder("dpi-large");
    const int width = 4000, height = 3000;
    const std::vector<uint32_t> px = Picture(width, height);
    WriteBmp32(folder + "large.bmp", width, height, px);
    window = OpenMainWindow();
    DropOne(window, folder + "large.bmp");
    ASSERT_NE(SourceImage, nullptr);

    RECT outer;
    GetWindowRect(window, &outer);
    const Rect work = WorkAreaOf(window);
    EXPECT_GE(outer.left, work.x);
    EXPECT_GE(outer.top, work.y);
    EXPECT_LE(outer.right, work.x + work.w);
    EXPECT_LE(outer.bottom, work.y + work.h);
    HWND sv = GetDlgItem(window, IDC_SOURCE_VIEW), rv = GetDlgItem(window, IDC_RESULT_VIEW);
    for (HWND view : {sv, rv}) {
        const LONG_PTR style = GetWindowLongPtrW(view, GWL_STYLE);
        EXPECT_TRUE(style & WS_HSCROLL);
        EXPECT_TRUE(style & WS_VSCROLL);
        ASSERT_NE(CanvasOf(view), nullptr);
        EXPECT_EQ(CanvasOf(view)->width, width);
        EXPECT_EQ(CanvasOf(view)->height, height);
    }
    const SIZE shown = ClientSize(rv);
    ASSERT_LT(shown.cx, width);
    ASSERT_LT(shown.cy, height);

    // The wheel over the source view, while the keyboard focus is on the Save button, moves
    // both views.
    RECT svScreen;
    GetWindowRect(sv, &svScreen);
    SetFocus(GetDlgItem(window, IDC_SAVE));
    const WPARAM turn = static_cast<WPARAM>(static_cast<WORD>(-2 * WHEEL_DELTA)) << 16;
    PostMessageW(GetFocus(), WM_MOUSEWHEEL, turn,
                 MAKELPARAM(svScreen.left + 20, svScreen.top + 20));
    PumpUntilIdle();
    const POINT wheeled = ViewOrigin(sv);
    EXPECT_EQ(wheeled.x, 0);
    EXPECT_EQ(wheeled.y, 2 * 3 * ScaleForDpi(16, WindowDpi(window)));
    EXPECT_EQ(ViewOrigin(rv).y, wheeled.y);

    // The result view's bars to their ends: both views show their bottom-right pixels.
    SendMessageW(rv, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    SendMessageW(rv, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    PumpUntilIdle();
    for (HWND view : {sv, rv}) {
        const POINT o = ViewOrigin(view);
        const SIZE c = ClientSize(view);
        EXPECT_EQ(o.x + c.cx, width);
        EXPECT_EQ(o.y + c.cy, height);
        ExpectShownOneToOne(window, view);
    }
    // What the screen shows at the bottom-right corner is the picture's own corner.
    int sw, sh;
    const std::vector<uint32_t> screen = ScreenPixels(sv, sw, sh);
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.back(), px.back());

    // Save and Copy: the whole picture, as a window that shows all of it gives.
    const std::vector<uint32_t> result = ExpectedResult(px, 128);
    std::vector<uint8_t> expectedFile;
    ASSERT_TRUE(EncodeBmp1(result.data(), width, height, expectedFile));
    Visit dialog;
    AnswerFileDialog(kSaveTitle, folder + "large_1bpp.bmp", IDOK, &dialog);
    Command(window, IDC_SAVE);
    AwaitAnswer(dialog);
    EXPECT_TRUE(dialog.seen);
    EXPECT_TRUE(ReadFileBytes(folder + "large_1bpp.bmp") == expectedFile);

    Command(window, IDC_COPY, 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_DIB);
    ASSERT_TRUE(block);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->biWidth, width);
    EXPECT_EQ(header->biHeight, height);
    const auto* rows = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(header) +
                                                         header->biSize);
    size_t differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += (rows[static_cast<size_t>(height - 1 - y) * width + x] & 0x00FFFFFF) !=
                         result[static_cast<size_t>(y) * width + x];
    GlobalUnlock(block);
    CloseClipboard();
    EXPECT_EQ(differing, 0u);
}

} // namespace
