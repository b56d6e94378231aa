// The picture's preparation in the window, driven as a user would: the Size presets, the
// size dialog filled in and confirmed from the keyboard, Ctrl+R and the flips, the source view
// holding the prepared picture under its caption "prepared", the automatic threshold found
// again on the prepared picture without its margins, and Save, a batch and a console run with
// the same choices writing the same bytes.
#include "tests/win/window_helpers.h"

#include "app/convert.h"
#include "app/state.h"
#include "core/choices.h"
#include "core/ids.h"
#include "core/mono.h"
#include "core/road_choices.h"
#include "tests/native/road_reference.h"
#include "tests/win/png_fixture.h"
#include "win/canvas.h"

#include <commctrl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixtures::WritePng;

using namespace helpers;

// A picture whose every pixel differs from its neighbours: one in the wrong place shows.
reference::Picture Colours(int width, int height, bool alpha) {
    reference::Picture p;
    p.w = width, p.h = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t a = alpha ? static_cast<uint32_t>((x * 41 + y * 17) % 256) : 255;
            p.px.push_back(a << 24 | static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
                           static_cast<uint32_t>((x * 5 + y * 71) & 0xFF) << 8 |
                           static_cast<uint32_t>((x * 97 + y * 3) & 0xFF));
        }
    return p;
}

uint32_t WindowColour() {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return reference::Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The plain rule's result of a picture at a threshold.
std::vector<uint32_t> Thresholded(const std::vector<uint32_t>& px, int threshold) {
    std::vector<uint32_t> out;
    for (uint32_t p : px) out.push_back(reference::ReferenceLuma(p) >= threshold ? 0xFFFFFFu : 0u);
    return out;
}

std::string WideToUtf8(const std::wstring& w) {
    std::string out(static_cast<size_t>(w.size()) * 4, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    return out;
}

std::string Caption(HWND window, int id) {
    return WideToUtf8(WideTextOf(GetDlgItem(window, id)));
}

class RoadWindow : public testing::Test {
  protected:
    void SetUp() override {
        Reset();
        folder = ScratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (window) CloseMainWindow(window);
        Reset();
        FileList.clear();
    }
    static void Reset() {
        CurrentPrepare = PrepareOptions();
        CurrentChoices = ResultChoices();
        CurrentZoom = 1;
    }
    // The picture as a file the window loads, opaque as a BMP or with its alpha as a PNG.
    std::string Write(const std::string& name, const reference::Picture& p, bool png) {
        const std::string path = folder + name;
        if (png) {
            WritePng(path, p);
        } else {
            std::vector<uint32_t> rgb;
            for (uint32_t v : p.px) rgb.push_back(v & 0xFFFFFF);
            WriteBmp32(path, p.w, p.h, rgb);
        }
        return path;
    }
    void Show(const std::string& path) {
        if (!window) window = OpenMainWindow();
        DropOne(window, path);
        ASSERT_NE(SourceImage, nullptr);
    }
    // The source view must hold the reference's preparation of the picture by the options in
    // use, and the result its plain rendering.
    void ExpectPrepared(const reference::Picture& picture) {
        const reference::ReferenceResult want =
            reference::Reference(picture, CurrentPrepare, WindowColour());
        ASSERT_TRUE(want.ok);
        int w = 0, h = 0;
        const std::vector<uint32_t> source =
            CanvasPixels(GetDlgItem(window, IDC_SOURCE_VIEW), w, h);
        ASSERT_EQ(w, want.picture.w);
        ASSERT_EQ(h, want.picture.h);
        EXPECT_TRUE(source == want.picture.px);
        int rw = 0, rh = 0;
        const std::vector<uint32_t> result =
            CanvasPixels(GetDlgItem(window, IDC_RESULT_VIEW), rw, rh);
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
        if (RendersPlain(CurrentChoices)) {
            EXPECT_TRUE(result == Thresholded(want.picture.px, ReadSlider()));
        }
    }
    int ReadSlider() {
        return static_cast<int>(SendDlgItemMessageW(window, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
    }

    HWND window = nullptr;
    std::string folder;
};

TEST_F(RoadWindow, PresetsShowThePreparedPictureAtTheirSizeAndOwnSizeGoesBack) {
    const reference::Picture picture = Colours(60, 40, false);
    Show(Write("colours.bmp", picture, false));
    const SIZE plainClient = ClientSize(window);
    EXPECT_EQ(Caption(window, IDC_SOURCE_CAPTION), "original");
    struct Case {
        int command;
        int width, height; // the size shown: 384 wide follows the aspect, 40 * 384 / 60
        const char* status;
        const char* caption;
    };
    const Case cases[] = {
        {IDM_SIZE_128X64, 128, 64, " Size: 128 \u00d7 64", "1 bpp \u00b7 128 \u00d7 64"},
        {IDM_SIZE_128X32, 128, 32, " Size: 128 \u00d7 32", "1 bpp \u00b7 128 \u00d7 32"},
        {IDM_SIZE_296X128, 296, 128, " Size: 296 \u00d7 128", "1 bpp \u00b7 296 \u00d7 128"},
        {IDM_SIZE_250X122, 250, 122, " Size: 250 \u00d7 122", "1 bpp \u00b7 250 \u00d7 122"},
        {IDM_SIZE_400X300, 400, 300, " Size: 400 \u00d7 300", "1 bpp \u00b7 400 \u00d7 300"},
        {IDM_SIZE_384_WIDE, 384, 256, " Size: 384 wide", "1 bpp \u00b7 384 wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Command(window, c.command);
        EXPECT_EQ(WideToUtf8(WideTextOf(GetDlgItem(window, IDC_STATUS))), c.status);
        EXPECT_EQ(Caption(window, IDC_SOURCE_CAPTION), "prepared");
        EXPECT_EQ(Caption(window, IDC_RESULT_CAPTION), c.caption);
        int w = 0, h = 0;
        CanvasPixels(GetDlgItem(window, IDC_RESULT_VIEW), w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        ExpectPrepared(picture);
        // Both views at the prepared size, side by side, the window around them.
        const RECT sv = RectInParent(GetDlgItem(window, IDC_SOURCE_VIEW));
        const RECT rv = RectInParent(GetDlgItem(window, IDC_RESULT_VIEW));
        EXPECT_EQ(sv.right - sv.left, rv.right - rv.left);
        EXPECT_LE(sv.right, rv.left);
        EXPECT_GE(ClientSize(window).cx, rv.right);
    }
    // A new picture takes the size in use too.
    const reference::Picture other = Colours(30, 50, false);
    Show(Write("other.bmp", other, false));
    EXPECT_EQ(Caption(window, IDC_SOURCE_CAPTION), "prepared");
    ExpectPrepared(other);

    Show(Write("colours.bmp", picture, false));
    Command(window, IDM_SIZE_OWN);
    EXPECT_EQ(WideToUtf8(WideTextOf(GetDlgItem(window, IDC_STATUS))), " Size: the picture's own");
    EXPECT_EQ(Caption(window, IDC_SOURCE_CAPTION), "original");
    EXPECT_EQ(Caption(window, IDC_RESULT_CAPTION), "1 bpp");
    ExpectPrepared(picture);
    const SIZE back = ClientSize(window);
    EXPECT_EQ(back.cx, plainClient.cx);
    EXPECT_EQ(back.cy, plainClient.cy);
}

TEST_F(RoadWindow, CtrlRTurnsAQuarterAndTheFlipsMirror) {
    const reference::Picture picture = Colours(23, 9, false);
    Show(Write("turn.bmp", picture, false));
    const char* const statuses[] = {" Rotation: 90\u00b0", " Rotation: 180\u00b0",
                                    " Rotation: 270\u00b0", " Rotation: 0\u00b0"};
    const Rotation turns[] = {Rotation::R90, Rotation::R180, Rotation::R270, Rotation::R0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        PressCtrl(window, 'R');
        EXPECT_EQ(CurrentPrepare.rotation, turns[i]);
        EXPECT_EQ(WideToUtf8(WideTextOf(GetDlgItem(window, IDC_STATUS))), statuses[i]);
        EXPECT_EQ(Caption(window, IDC_SOURCE_CAPTION), i < 3 ? "prepared" : "original");
        ExpectPrepared(picture);
    }
    Command(window, IDM_ROTATE_270);
    Command(window, IDM_FLIP_HORIZONTAL);
    EXPECT_EQ(WideToUtf8(WideTextOf(GetDlgItem(window, IDC_STATUS))), " Flip: horizontal");
    ExpectPrepared(picture);
    // A size asked for stays the size written, whichever way the picture turns.
    Command(window, IDM_SIZE_128X32);
    PressCtrl(window, 'R');
    int w = 0, h = 0;
    CanvasPixels(GetDlgItem(window, IDC_SOURCE_VIEW), w, h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 32);
    ExpectPrepared(picture);
}

// Keys typed into the control that has the focus, as the keyboard sends them.
void Type(const std::string& text) {
    HWND focus = GetFocus();
    for (char c : text) PostMessageW(focus, WM_CHAR, static_cast<WPARAM>(c), 1);
}
void Press(WPARAM key) {
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

TEST_F(RoadWindow, SizeDialogFilledAndConfirmedFromTheKeyboard) {
    const reference::Picture picture = Colours(40, 20, true);
    Show(Write("icon.png", picture, true));
    // Width, Tab, height, Tab, the fit by its first letter, Tab, the background, Enter.
    int step = 0;
    bool opened = false, focusedFirst = false;
    std::string background;
    WhileModal([&]() {
        HWND dialog = FindThreadWindow("#32770", kSizeDialogTitle);
        if (!dialog) return opened; // gone once confirmed
        opened = true;
        switch (step++) {
        case 0:
            focusedFirst = GetFocus() == GetDlgItem(dialog, IDC_SIZE_WIDTH);
            Type("50");
            Press(VK_TAB);
            break;
        case 1:
            Type("30");
            Press(VK_TAB);
            break;
        case 2:
            Type("s"); // stretch
            Press(VK_TAB);
            break;
        case 3:
            background = TextOf(GetDlgItem(dialog, IDC_SIZE_BACKGROUND));
            Type("#00ff80"); // the field's text is selected as the Tab reaches it
            Press(VK_RETURN);
            return true; // done: no action of this test may outlive it
        default: break;
        }
        return false;
    });
    Command(window, IDM_SIZE_OTHER);
    PumpUntil([&] { return !FindThreadWindow("#32770", kSizeDialogTitle); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(focusedFirst);
    EXPECT_EQ(background, "white"); // the background a size takes while none was given
    EXPECT_EQ(CurrentPrepare.size.width, 50);
    EXPECT_EQ(CurrentPrepare.size.height, 30);
    EXPECT_EQ(CurrentPrepare.fit, Fit::Stretch);
    ASSERT_TRUE(CurrentPrepare.backgroundGiven);
    EXPECT_FALSE(CurrentPrepare.background.window);
    EXPECT_EQ(CurrentPrepare.background.green, 0xFF);
    EXPECT_EQ(CurrentPrepare.background.blue, 0x80);
    EXPECT_EQ(WideToUtf8(WideTextOf(GetDlgItem(window, IDC_STATUS))), " Size: 50 \u00d7 30");
    ExpectPrepared(picture);
}

TEST_F(RoadWindow, SizeDialogKeepsAWrongFieldOpenAndEscLeavesTheChoicesAlone) {
    const reference::Picture picture = Colours(12, 8, false);
    Show(Write("small.bmp", picture, false));
    Command(window, IDM_SIZE_128X64);
    const PrepareOptions before = CurrentPrepare;
    int step = 0;
    std::string error;
    bool stayed = false;
    WhileModal([&]() {
        HWND dialog = FindThreadWindow("#32770", kSizeDialogTitle);
        if (!dialog) return step > 0;
        if (step == 0) {
            // The fields open with the size in use.
            EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_SIZE_WIDTH)), "128");
            EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_SIZE_HEIGHT)), "64");
            SetWindowTextA(GetDlgItem(dialog, IDC_SIZE_BACKGROUND), "grey");
            SetFocus(GetDlgItem(dialog, IDC_SIZE_WIDTH));
            Press(VK_RETURN);
            ++step;
        } else if (step == 1) {
            HWND box = FindThreadWindow("#32770", "Error");
            if (!box) return false;
            error = MessageBoxText(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            ++step;
        } else if (step == 2) {
            if (FindThreadWindow("#32770", "Error")) return false;
            stayed = true;
            SetFocus(GetDlgItem(dialog, IDC_SIZE_WIDTH));
            Press(VK_ESCAPE);
            return true; // done: no action of this test may outlive it
        }
        return false;
    });
    Command(window, IDM_SIZE_OTHER);
    PumpUntil([&] { return !FindThreadWindow("#32770", kSizeDialogTitle); });
    EXPECT_EQ(error, "Background: window, white, black or #RRGGBB");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(CurrentPrepare.size.width, before.size.width);
    EXPECT_EQ(CurrentPrepare.backgroundGiven, before.backgroundGiven);
    ExpectPrepared(picture);
}

TEST_F(RoadWindow, AutomaticThresholdIsFoundAgainOnThePreparedPictureWithoutItsMargins) {
    // A dark picture in a white fit's wide margins: counting the margins would pull the
    // threshold far up.
    reference::Picture dark;
    dark.w = 20, dark.h = 20;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int v = (x * 3 + y * 2) % 60 + (x < 10 ? 0 : 50);
            dark.px.push_back(0xFF000000u | reference::Rgb(v, v, v));
        }
    Show(Write("dark.bmp", dark, false));
    Command(window, IDM_AUTO_THRESHOLD);
    for (int command : {IDM_SIZE_296X128, IDM_ROTATE_CLOCKWISE, IDM_SIZE_128X32}) {
        SCOPED_TRACE(command);
        Command(window, command);
        const reference::ReferenceResult want =
            reference::Reference(dark, CurrentPrepare, WindowColour());
        LumaHistogram histogram;
        for (int i = 0; i < 256; ++i) histogram.count[i] = want.histogram[static_cast<size_t>(i)];
        EXPECT_EQ(ReadSlider(), OtsuThreshold(histogram));
        ExpectPrepared(dark);
    }
}

// The same choices, the same bytes: the window's Save, a console run and a batch.
TEST_F(RoadWindow, SaveConsoleAndBatchWriteTheSameBytesForTheSameChoices) {
    const reference::Picture picture = Colours(45, 31, true);
    const std::string path = Write("icon.png", picture, true);
    Show(path);
    Command(window, IDM_SIZE_128X64);
    PressCtrl(window, 'R');
    Command(window, IDM_FLIP_VERTICAL);
    Command(window, IDM_DITHER_FLOYD_STEINBERG);
    Command(window, IDM_AUTO_THRESHOLD);
    CreateDirectoryA((folder + "window").c_str(), nullptr);
    CreateDirectoryA((folder + "console").c_str(), nullptr);
    for (const char* name : {"out.bmp", "out.h"}) {
        Visit dialog;
        AnswerFileDialog("Save as 1bpp bitmap", folder + "window\\" + name, IDOK, &dialog);
        Command(window, IDC_SAVE);
        AwaitAnswer(dialog);
        ASSERT_TRUE(dialog.seen);
    }
    const std::vector<uint8_t> saved = ReadFileBytes(folder + "window\\out.bmp");
    ASSERT_GT(saved.size(), 26u);
    // The size asked for, not the picture's own, nor turned.
    EXPECT_EQ(saved[18] | saved[19] << 8, 128);
    EXPECT_EQ(saved[22] | saved[23] << 8, 64);
    // Copy takes the prepared size too.
    Command(window, IDC_COPY, 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_DIB);
    const auto* header = block ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(block)) : nullptr;
    EXPECT_TRUE(header && header->biWidth == 128 && header->biHeight == 64);
    if (block) GlobalUnlock(block);
    CloseClipboard();

    ConvertChoices choices;
    choices.mono.mode = DitherMode::FloydSteinberg;
    choices.automatic = true;
    choices.prepare.size = SizeRequest{128, 64};
    choices.prepare.rotation = Rotation::R90;
    choices.prepare.mirror = Mirror::Vertical;
    for (const char* name : {"out.bmp", "out.h"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ConvertFile(path, folder + "console\\" + name, choices).status, 0);
        const std::vector<uint8_t> console = ReadFileBytes(folder + "console\\" + name);
        ASSERT_FALSE(console.empty());
        EXPECT_TRUE(console == ReadFileBytes(folder + "window\\" + name));
    }

    // A batch from the window, with the choices the run keeps.
    CloseMainWindow(window);
    const std::string second = Write("second.png", picture, true);
    window = OpenMainWindow(path + '\r' + second + '\r');
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SAVE, 0), 0);
    PumpUntilIdle(50);
    EXPECT_TRUE(ReadFileBytes(folder + "icon_1bpp.bmp") == saved);
    EXPECT_TRUE(ReadFileBytes(folder + "second_1bpp.bmp") == saved);
}

} // namespace
