// The result view's caption naming the choices in use, cut to its width with the whole text
// as its hint, the batch layout's status line at rest, and the threshold set by hand turning
// the automatic threshold off.
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "app/views.h"
#include "core/choices.h"
#include "core/ids.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/tooltip.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace helpers;

const std::wstring kAll = L"1 bpp \u00b7 Floyd-Steinberg \u00b7 inverted \u00b7 auto";

HWND Caption(HWND w) {
    return GetDlgItem(w, IDC_RESULT_CAPTION);
}

std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}

int Position(HWND w) {
    return static_cast<int>(SendDlgItemMessageW(w, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
}

// The control's hint, empty when it has none.
std::string HintOf(HWND control) {
    if (!TooltipWindow || !IsWindow(TooltipWindow)) return std::string();
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = GetParent(control);
    info.uId = reinterpret_cast<UINT_PTR>(control);
    if (!SendMessageA(TooltipWindow, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)))
        return std::string();
    char buffer[512] = {};
    info.lpszText = buffer;
    SendMessageA(TooltipWindow, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&info));
    return buffer;
}

bool Notifies(HWND control) {
    return (GetWindowLongPtrW(control, GWL_STYLE) & SS_NOTIFY) != 0;
}

// The width of a text in the control's font.
int Width(HWND control, const std::wstring& text) {
    ScopedWindowDc dc(control);
    const HGDIOBJ old =
        SelectObject(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc.get(), old);
    return size.cx;
}

// Grey levels 0 to 159: the automatic threshold lies well below 128 and 90.
int Grey(int x, int y) {
    return (x * 7 + y * 31) % 160;
}

class ResultCaption : public testing::Test {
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
        CurrentChoices = ResultChoices();
        CurrentPrepare = PrepareOptions();
        ChosenHeaderLayout = HeaderLayout::Rows;
        ChosenLvglVersion = LvglVersion::V9;
    }
    void Show(const std::string& name, int w, int h) {
        WriteBmp32(folder + name, w, h, GreyPicture(w, h, Grey));
        if (!window) window = OpenMainWindow();
        DropOne(window, folder + name);
    }
    HWND window = nullptr;
    std::string folder;
};

TEST_F(ResultCaption, NamesTheChoicesAndIsCutToItsWidthWithTheWholeTextAsItsHint) {
    window = OpenMainWindow();
    EXPECT_EQ(WideTextOf(Caption(window)), L"1 bpp");
    Show("wide.bmp", 300, 20);
    EXPECT_EQ(WideTextOf(Caption(window)), L"1 bpp");
    EXPECT_EQ(HintOf(Caption(window)), "");
    EXPECT_FALSE(Notifies(Caption(window)));

    // Each choice joins the caption as it is made, in the caption's order.
    Command(window, IDM_AUTO_THRESHOLD);
    EXPECT_EQ(WideTextOf(Caption(window)), L"1 bpp \u00b7 auto");
    Command(window, IDM_INVERT);
    Command(window, IDM_DITHER_FLOYD_STEINBERG, 1);
    EXPECT_EQ(WideTextOf(Caption(window)), kAll);
    EXPECT_EQ(HintOf(Caption(window)), "");

    // A narrow picture: the caption ends in an ellipsis within its width, begins as the
    // whole text does, and the whole text is its hint.
    Show("narrow.bmp", 60, 20);
    HWND caption = Caption(window);
    const std::wstring shown = WideTextOf(caption);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), L'\u2026');
    EXPECT_EQ(kAll.compare(0, shown.size() - 1, shown, 0, shown.size() - 1), 0);
    RECT client;
    GetClientRect(caption, &client);
    EXPECT_LE(Width(caption, shown), client.right);
    EXPECT_GT(Width(caption, kAll), client.right);
    EXPECT_EQ(HintOf(caption), WideToAnsi(kAll));
    EXPECT_TRUE(Notifies(caption)); // the pointer reaches the caption, and its hint

    // Back at rest: the caption as it always was, without a hint.
    Command(window, IDM_DITHER_NONE);
    Command(window, IDM_INVERT);
    Command(window, IDM_AUTO_THRESHOLD);
    EXPECT_EQ(WideTextOf(caption), L"1 bpp");
    EXPECT_EQ(HintOf(caption), "");
    EXPECT_FALSE(Notifies(caption));
}

// The preparation's choices and the Save dialog's header layout and LVGL version, as their
// own commands set them, are named after the result's.
TEST_F(ResultCaption, NamesThePreparationAndTheExportChoices) {
    Show("wide.bmp", 400, 20);
    CurrentChoices.mode = DitherMode::Ordered;
    CurrentPrepare.size = {296, 128};
    CurrentPrepare.rotation = Rotation::R90;
    CurrentPrepare.tone.brightness = 10;
    ChosenHeaderLayout = HeaderLayout::Pages;
    ChosenLvglVersion = LvglVersion::V8;
    ShowResultCaption(window);
    EXPECT_EQ(WideTextOf(Caption(window)), L"1 bpp \u00b7 Ordered \u00b7 296 \u00d7 128 \u00b7 "
                                           L"90\u00b0 \u00b7 tone \u00b7 pages \u00b7 LVGL 8");
}

TEST_F(ResultCaption, TheBatchLayoutShowsTheChoicesInItsStatusLineAtRest) {
    const std::string names = folder + "a.bmp\r" + folder + "b.bmp\r";
    window = OpenMainWindow(names);
    EXPECT_EQ(Status(window), " Ready");
    CloseMainWindow(window);
    CurrentChoices.mode = DitherMode::Atkinson;
    CurrentChoices.automatic = true;
    window = OpenMainWindow(names);
    ASSERT_FALSE(GetDlgItem(window, IDC_RESULT_VIEW)); // the batch layout
    EXPECT_EQ(WideTextOf(GetDlgItem(window, IDC_STATUS)), L" 1 bpp \u00b7 Atkinson \u00b7 auto");
}

// Dragging the slider, its keys and a click on the label each take the threshold over: the
// automatic threshold goes off, and the status line and the caption say so; the next
// picture keeps the threshold set.
TEST_F(ResultCaption, TheThresholdByHandTurnsTheAutomaticThresholdOff) {
    Show("a.bmp", 200, 20);
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    const auto drag = [&] {
        SendMessageW(slider, TBM_SETPOS, TRUE, 90);
        SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 90),
                     reinterpret_cast<LPARAM>(slider));
    };
    const auto key = [&] {
        SetFocus(slider);
        PostMessageW(slider, WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageW(slider, WM_KEYUP, VK_RIGHT, 0);
        PumpUntilIdle(20);
    };
    const auto label = [&] { Command(window, IDC_THRESHOLD_LABEL); };
    const std::function<void()> ways[] = {drag, key, label};
    for (const auto& byHand : ways) {
        Command(window, IDM_AUTO_THRESHOLD);
        ASSERT_TRUE(CurrentChoices.automatic);
        ASSERT_EQ(Status(window).rfind(" Automatic threshold: ", 0), 0u);
        const int automatic = Position(window);
        byHand();
        EXPECT_NE(Position(window), automatic);
        EXPECT_FALSE(CurrentChoices.automatic);
        EXPECT_EQ(Status(window), " Automatic threshold: off");
        EXPECT_EQ(WideTextOf(Caption(window)), L"1 bpp");
        EXPECT_EQ(ResultPixels(window),
                  ExpectedResult(GreyPicture(200, 20, Grey), Position(window)));
    }
    // The threshold set by hand stays for the next picture.
    drag();
    Show("b.bmp", 50, 20);
    EXPECT_EQ(Position(window), 90);
    // Without the automatic threshold, the slider leaves the status line as it was.
    const std::string loaded = Status(window);
    drag();
    EXPECT_EQ(Status(window), loaded);
}

} // namespace
