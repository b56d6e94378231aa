// The tone dialog driven as a user would: opened from the context menu and its key, each
// slider moved by its keys with the result view following live, Reset, the caption, the
// automatic threshold found again on the toned picture, and the dialog closed with the tone
// kept. Expected pixels come from the definitions written out here.
#include "tests/win/window_helpers.h"

#include "app/convert.h"
#include "app/export.h"
#include "app/state.h"
#include "core/ids.h"
#include "core/tone.h"
#include "tests/native/bayer_reference.h"
#include "tests/native/road_reference.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace helpers;

namespace {

// Wide enough for the caption to show its whole text.
constexpr int kW = 240, kH = 12;
constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0;

// A gradient with a ripple; pixel 0 is grey 200, the worked case of the tone.
int Grey(int x, int y) {
    if (x == 0 && y == 0) return 200;
    return std::clamp(x * 255 / (kW - 1) + (x * 13 + y * 29) % 23 - 11, 0, 255);
}
std::vector<uint32_t> Picture() {
    return GreyPicture(kW, kH, Grey);
}

// Each pixel's Y (its grey level) through the tone as its definition gives it.
std::vector<int> TonedGreys(const Tone& tone, const std::vector<uint32_t>& px = Picture()) {
    std::vector<int> y;
    for (uint32_t p : px) y.push_back(reference::ReferenceTone(static_cast<int>(p & 0xFF), tone));
    return y;
}

std::vector<uint32_t> ReferencePlain(const std::vector<int>& y, int t, bool invert = false) {
    std::vector<uint32_t> out;
    for (int v : y) out.push_back((v >= t) != invert ? kWhite : kBlack);
    return out;
}

std::vector<uint32_t> ReferenceFloydSteinberg(const std::vector<int>& y, int t) {
    std::vector<int> e(y.size(), 0);
    std::vector<uint32_t> out(y.size());
    auto carry = [&](int x, int r, int part) {
        if (x >= 0 && x < kW && r < kH) e[static_cast<size_t>(r) * kW + x] += part;
    };
    for (int r = 0; r < kH; ++r)
        for (int x = 0; x < kW; ++x) {
            const size_t i = static_cast<size_t>(r) * kW + x;
            const int v = y[i] + e[i];
            const bool white = v >= t;
            const int err = v - (white ? 255 : 0);
            const int right = err * 7 / 16, belowLeft = err * 3 / 16, below = err * 5 / 16;
            carry(x + 1, r, right);
            carry(x - 1, r + 1, belowLeft);
            carry(x, r + 1, below);
            carry(x + 1, r + 1, err - right - belowLeft - below);
            out[i] = white ? kWhite : kBlack;
        }
    return out;
}

std::vector<uint32_t> ReferenceOrdered(const std::vector<int>& y, int t) {
    const std::vector<std::vector<int>> m = reference::Bayer8();
    std::vector<uint32_t> out(y.size());
    for (int r = 0; r < kH; ++r)
        for (int x = 0; x < kW; ++x) {
            const size_t i = static_cast<size_t>(r) * kW + x;
            out[i] = 128 * y[i] + 255 * (2 * m[r % 8][x % 8] + 1 - 64) >= 128 * t ? kWhite : kBlack;
        }
    return out;
}

HWND ToneDialog() {
    return FindThreadWindow("#32770", kToneCaption);
}
int Position(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}
std::wstring Caption(HWND w) {
    return WideTextOf(GetDlgItem(w, IDC_RESULT_CAPTION));
}
int Threshold(HWND w) {
    return static_cast<int>(SendDlgItemMessageW(w, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
}

// Keys pressed on a control of the dialog, each through the program's own message loop.
void Keys(HWND dialog, int id, const std::vector<WPARAM>& keys) {
    HWND control = GetDlgItem(dialog, id);
    SetActiveWindow(dialog);
    SetFocus(control);
    for (WPARAM k : keys) {
        PostMessageW(control, WM_KEYDOWN, k, 0);
        PostMessageW(control, WM_KEYUP, k, 0xC0000001);
    }
    PumpUntilIdle(20);
}
std::vector<WPARAM> Times(int n, WPARAM key) {
    return std::vector<WPARAM>(static_cast<size_t>(n), key);
}

// Opens the context menu of the result view and types the keys in it.
void ChooseInMenu(HWND w, std::vector<WPARAM> keys) {
    HWND view = GetDlgItem(w, IDC_RESULT_VIEW);
    RECT r;
    GetWindowRect(view, &r);
    for (WPARAM k : keys) PostMessageW(w, WM_KEYDOWN, k, 0);
    SendMessageW(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view),
                 MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    PumpUntilIdle(20);
}

class ToneWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        CurrentChoices = ResultChoices();
        CurrentPrepare = PrepareOptions();
        folder = ScratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (window) CloseMainWindow(window);
        EXPECT_EQ(ToneWindow, nullptr) << "the dialog outlived its owner";
        CurrentChoices = ResultChoices();
        CurrentPrepare = PrepareOptions();
    }
    HWND WithPicture(const std::vector<uint32_t>& px, int w = kW, int h = kH) {
        // A name of its own each time: the picture shown keeps its file open.
        const std::string name = folder + "picture" + std::to_string(++loads) + ".bmp";
        WriteBmp32(name, w, h, px);
        if (!window) window = OpenMainWindow();
        DropOne(window, name);
        return window;
    }
    HWND window = nullptr;
    std::string folder;
    int loads = 0;
};

TEST_F(ToneWindowTest, OpensFromTheMenuAndItsKeyModelessAtTheRunsTone) {
    HWND w = WithPicture(Picture());
    ASSERT_EQ(ToneDialog(), nullptr);
    ChooseInMenu(w, {'O'});
    HWND dialog = ToneDialog();
    ASSERT_NE(dialog, nullptr) << "Tone... did not open the dialog";
    EXPECT_EQ(dialog, ToneWindow);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), w);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(w)) << "the main window must stay usable";
    // Beside the main window, leaving the views in sight.
    RECT d{}, m{};
    GetWindowRect(dialog, &d);
    GetWindowRect(w, &m);
    EXPECT_TRUE(d.left >= m.right || d.right <= m.left)
        << d.left << ".." << d.right << " over " << m.left << ".." << m.right;
    EXPECT_EQ(d.top, m.top);
    struct Slider {
        int id, value, minimum, maximum;
        const char* text;
    };
    for (const Slider& s : {Slider{IDC_TONE_BRIGHTNESS, IDC_TONE_BRIGHTNESS_VALUE, -255, 255, "0"},
                            Slider{IDC_TONE_CONTRAST, IDC_TONE_CONTRAST_VALUE, -100, 100, "0"},
                            Slider{IDC_TONE_GAMMA, IDC_TONE_GAMMA_VALUE, 10, 1000, "1.00"}}) {
        SCOPED_TRACE(s.id);
        HWND slider = GetDlgItem(dialog, s.id);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(ClassOf(slider), "msctls_trackbar32");
        EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), s.minimum);
        EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), s.maximum);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, s.value)), s.text);
        ExpectWithinClient(dialog, slider);
    }
    EXPECT_EQ(Position(dialog, IDC_TONE_GAMMA), 100);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_RESET)), "&Reset");
    // The result is today's while nothing is moved.
    EXPECT_EQ(ResultPixels(w), ExpectedResult(Picture(), 128));
    EXPECT_EQ(Caption(w), L"1 bpp");

    // The threshold slider still works beside the open dialog.
    HWND threshold = GetDlgItem(w, IDC_THRESHOLD);
    SendMessageW(threshold, TBM_SETPOS, TRUE, 90);
    SendMessageW(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 90), reinterpret_cast<LPARAM>(threshold));
    EXPECT_EQ(ResultPixels(w), ExpectedResult(Picture(), 90));

    // Closed by Esc, through the program's own loop; the key brings it back, once.
    Keys(dialog, IDC_TONE_BRIGHTNESS, {VK_ESCAPE});
    EXPECT_EQ(ToneDialog(), nullptr) << "Esc did not close the dialog";
    EXPECT_EQ(ToneWindow, nullptr);
    PressCtrl(w, 'B');
    dialog = ToneDialog();
    ASSERT_NE(dialog, nullptr) << "Ctrl+B did not open the dialog";
    PressCtrl(w, 'B');
    EXPECT_EQ(ToneDialog(), dialog) << "a second dialog opened";
}

TEST_F(ToneWindowTest, EachSliderByItsKeysRendersLiveAndResetGoesBack) {
    HWND w = WithPicture(Picture());
    PressCtrl(w, 'B');
    HWND dialog = ToneDialog();
    ASSERT_NE(dialog, nullptr);
    const int t = 128;

    // Brightness 100: six pages of 16 and four steps.
    Keys(dialog, IDC_TONE_BRIGHTNESS, Times(6, VK_NEXT));
    Keys(dialog, IDC_TONE_BRIGHTNESS, Times(4, VK_RIGHT));
    EXPECT_EQ(Position(dialog, IDC_TONE_BRIGHTNESS), 100);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_BRIGHTNESS_VALUE)), "100");
    EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys({100, 0, 100}), t));
    EXPECT_EQ(Caption(w), L"1 bpp \u00b7 tone");

    // Contrast -50: five pages of 10 down.
    Keys(dialog, IDC_TONE_CONTRAST, Times(5, VK_PRIOR));
    EXPECT_EQ(Position(dialog, IDC_TONE_CONTRAST), -50);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_CONTRAST_VALUE)), "-50");
    const Tone worked{100, -50, 100};
    EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys(worked), t));
    // Y = 200 became 192: white up to a threshold of 192, black from 193.
    ASSERT_EQ(TonedGreys(worked)[0], 192);
    for (const auto& [threshold, colour] : {std::pair<int, uint32_t>{192, kWhite}, {193, kBlack}}) {
        HWND slider = GetDlgItem(w, IDC_THRESHOLD);
        SendMessageW(slider, TBM_SETPOS, TRUE, threshold);
        SendMessageW(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, threshold),
                     reinterpret_cast<LPARAM>(slider));
        EXPECT_EQ(ResultPixels(w)[0], colour) << threshold;
        EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys(worked), threshold));
    }

    // Gamma by one step, then to its ends, under each rendering.
    Keys(dialog, IDC_TONE_GAMMA, {VK_RIGHT});
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_GAMMA_VALUE)), "1.01");
    EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys({100, -50, 101}), 193));
    Keys(dialog, IDC_TONE_GAMMA, {VK_END});
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_GAMMA_VALUE)), "10.00");
    EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys({100, -50, 1000}), 193));
    PressCtrl(w, '2');
    EXPECT_EQ(ResultPixels(w), ReferenceFloydSteinberg(TonedGreys({100, -50, 1000}), 193));
    EXPECT_EQ(Caption(w), L"1 bpp \u00b7 Floyd-Steinberg \u00b7 tone");
    Keys(dialog, IDC_TONE_GAMMA, {VK_HOME});
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_GAMMA_VALUE)), "0.10");
    EXPECT_EQ(ResultPixels(w), ReferenceFloydSteinberg(TonedGreys({100, -50, 10}), 193));
    PressCtrl(w, '4');
    EXPECT_EQ(ResultPixels(w), ReferenceOrdered(TonedGreys({100, -50, 10}), 193));
    PressCtrl(w, 'I');
    std::vector<uint32_t> inverted = ReferenceOrdered(TonedGreys({100, -50, 10}), 193);
    for (uint32_t& p : inverted) p ^= kWhite;
    EXPECT_EQ(ResultPixels(w), inverted);
    PressCtrl(w, 'I');
    PressCtrl(w, '1');

    // The extremes: all the way down and up.
    Keys(dialog, IDC_TONE_BRIGHTNESS, {VK_HOME});
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_BRIGHTNESS_VALUE)), "-255");
    EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys({-255, -50, 10}), 193));
    Keys(dialog, IDC_TONE_CONTRAST, {VK_END});
    Keys(dialog, IDC_TONE_BRIGHTNESS, {VK_END});
    EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys({255, 100, 10}), 193));
    EXPECT_EQ(ResultPixels(w), std::vector<uint32_t>(kW * kH, kWhite));

    // Reset: the defaults, today's result and caption, the dialog left open.
    SendDlgItemMessageW(dialog, IDC_TONE_RESET, BM_CLICK, 0, 0);
    PumpUntilIdle();
    EXPECT_EQ(Position(dialog, IDC_TONE_BRIGHTNESS), 0);
    EXPECT_EQ(Position(dialog, IDC_TONE_CONTRAST), 0);
    EXPECT_EQ(Position(dialog, IDC_TONE_GAMMA), 100);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_GAMMA_VALUE)), "1.00");
    EXPECT_EQ(ResultPixels(w), ExpectedResult(Picture(), 193));
    EXPECT_EQ(Caption(w), L"1 bpp");
    EXPECT_EQ(ToneDialog(), dialog);
}

TEST_F(ToneWindowTest, AutomaticThresholdIsFoundAgainOnTheTonedPicture) {
    // Two grey levels: the automatic threshold is the lower one plus 1, toned or not.
    const std::vector<uint32_t> px =
        GreyPicture(kW, 4, [](int x, int y) { return (x + y) % 3 ? 200 : 40; });
    HWND w = WithPicture(px, kW, 4);
    PressCtrl(w, 'T');
    ASSERT_EQ(Threshold(w), 41);
    PressCtrl(w, 'B');
    HWND dialog = ToneDialog();
    ASSERT_NE(dialog, nullptr);
    Keys(dialog, IDC_TONE_BRIGHTNESS, Times(30, VK_RIGHT));
    const int low = reference::ReferenceTone(40, {30, 0, 100});
    EXPECT_EQ(low, 70);
    EXPECT_EQ(Threshold(w), low + 1);
    EXPECT_EQ(TextOf(GetDlgItem(w, IDC_THRESHOLD_LABEL)), "b&&w threshold: 71");
    Keys(dialog, IDC_TONE_CONTRAST, Times(2, VK_NEXT)); // +20
    const int low2 = reference::ReferenceTone(40, {30, 20, 100});
    EXPECT_EQ(Threshold(w), low2 + 1);
    EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys({30, 20, 100}, px), low2 + 1));
    EXPECT_EQ(Caption(w), L"1 bpp \u00b7 auto \u00b7 tone");
    // A new picture starts at its own threshold on the toned Y, too.
    const std::vector<uint32_t> other =
        GreyPicture(kW, 4, [](int x, int y) { return (x + y) % 2 ? 150 : 10; });
    WithPicture(other, kW, 4);
    EXPECT_EQ(Threshold(w), reference::ReferenceTone(10, {30, 20, 100}) + 1);
    // Once it is off, a tone step leaves the threshold where it is.
    PressCtrl(w, 'T');
    const int kept = Threshold(w);
    Keys(dialog, IDC_TONE_BRIGHTNESS, Times(3, VK_LEFT));
    EXPECT_EQ(Threshold(w), kept);
    EXPECT_EQ(ResultPixels(w), ReferencePlain(TonedGreys({27, 20, 100}, other), kept));
}

TEST_F(ToneWindowTest, ClosingKeepsTheToneAndReopeningShowsIt) {
    HWND w = WithPicture(Picture());
    PressCtrl(w, 'B');
    HWND dialog = ToneDialog();
    ASSERT_NE(dialog, nullptr);
    Keys(dialog, IDC_TONE_CONTRAST, Times(3, VK_NEXT));
    Keys(dialog, IDC_TONE_GAMMA, Times(2, VK_PRIOR));
    const Tone tone{0, 30, 80};
    const std::vector<uint32_t> toned = ReferencePlain(TonedGreys(tone), 128);
    ASSERT_EQ(ResultPixels(w), toned);
    // The Close button, then the close box.
    SendDlgItemMessageW(dialog, IDC_TONE_CLOSE, BM_CLICK, 0, 0);
    PumpUntilIdle();
    EXPECT_EQ(ToneDialog(), nullptr);
    EXPECT_EQ(ResultPixels(w), toned);
    EXPECT_EQ(Caption(w), L"1 bpp \u00b7 tone");
    // The tone applies to the next picture, and the reopened dialog shows it.
    WithPicture(Picture());
    EXPECT_EQ(ResultPixels(w), toned);
    PressCtrl(w, 'B');
    dialog = ToneDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Position(dialog, IDC_TONE_CONTRAST), 30);
    EXPECT_EQ(Position(dialog, IDC_TONE_GAMMA), 80);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TONE_GAMMA_VALUE)), "0.80");
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    PumpUntilIdle();
    EXPECT_EQ(ToneDialog(), nullptr);
    EXPECT_EQ(Caption(w), L"1 bpp \u00b7 tone");
}

// The window's Save with a tone writes the very bytes of the windowless road (the console's
// and the batch's) with the same tone, as a bitmap and as a C header, whose comment names it.
TEST_F(ToneWindowTest, SaveWithAToneIsTheWindowlessRoadsFile) {
    std::vector<uint32_t> colours(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            colours[static_cast<size_t>(y) * kW + x] =
                static_cast<uint32_t>((x * 37 + y * 11) % 256) << 16 |
                static_cast<uint32_t>((x * 5 + y * 53) % 256) << 8 |
                static_cast<uint32_t>((x * 97 + y * 3) % 256);
    HWND w = WithPicture(colours);
    PressCtrl(w, '2');
    PressCtrl(w, 'B');
    HWND dialog = ToneDialog();
    ASSERT_NE(dialog, nullptr);
    Keys(dialog, IDC_TONE_BRIGHTNESS, Times(2, VK_PRIOR)); // -32
    Keys(dialog, IDC_TONE_CONTRAST, Times(4, VK_NEXT));    // 40
    Keys(dialog, IDC_TONE_GAMMA, Times(13, VK_RIGHT));     // 1.13
    const Tone tone{-32, 40, 113};
    ConvertChoices choices;
    choices.mono.mode = DitherMode::FloydSteinberg;
    choices.mono.threshold = 128;
    choices.prepare.tone = tone;
    for (const char* name : {"logo.bmp", "logo.h"}) {
        SCOPED_TRACE(name);
        CreateDirectoryA((folder + "window").c_str(), nullptr);
        CreateDirectoryA((folder + "road").c_str(), nullptr);
        const std::string saved = folder + "window\\" + name, written = folder + "road\\" + name;
        ASSERT_EQ(
            SaveResultFile(saved, GetDlgItem(w, IDC_RESULT_VIEW), EncodeChoices(), ResultNote(w)),
            1);
        ASSERT_EQ(ConvertFile(CurrentFile, written, choices).status, 0);
        const std::vector<uint8_t> a = ReadFileBytes(saved), b = ReadFileBytes(written);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b);
        if (std::string(name) == "logo.h") {
            const std::string text(a.begin(), a.end());
            EXPECT_NE(text.find("brightness -32, contrast 40, gamma 1.13"), std::string::npos);
        }
    }
}

} // namespace
