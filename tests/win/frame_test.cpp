// The window under a frame thicker than the one its layouts were drawn for (as newer systems
// draw it): every layout keeps its rectangles in the client area and grows the window by
// the frame, so that no control is cut. The frame is made thicker by a taller caption, the
// system metric that changes a dialog's frame here.
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "core/ids.h"
#include "win/dialog.h"
#include "win/dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace helpers;

constexpr int kTallerCaption = 24;
// The frame the layouts were drawn for: 3-pixel borders and a 19-pixel caption.
constexpr int kDrawnFrameWidth = 6, kDrawnFrameHeight = 25;

// Every child lies within the window's client area.
void ExpectControlsWithinClient(HWND window) {
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        SCOPED_TRACE(GetDlgCtrlID(c));
        ExpectWithinClient(window, c);
    }
}

void ExpectAt(HWND control, int x, int y, int w, int h) {
    const RECT r = RectInParent(control);
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
}

// The client area is the one the drawn frame gave, and the window is it plus its frame.
void ExpectClient(HWND window, int outerWithDrawnFrameW, int outerWithDrawnFrameH) {
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, outerWithDrawnFrameW - kDrawnFrameWidth);
    EXPECT_EQ(client.cy, outerWithDrawnFrameH - kDrawnFrameHeight);
    const FrameSize frame = WindowFrame(window);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, client.cx + frame.width);
    EXPECT_EQ(outer.bottom - outer.top, client.cy + frame.height);
}

class ThickFrame : public testing::Test {
  protected:
    void SetUp() override {
        saved.cbSize = sizeof saved;
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof saved, &saved, 0));
        NONCLIENTMETRICSW thick = saved;
        thick.iCaptionHeight += kTallerCaption;
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof thick, &thick, 0));
        changed = true;
        static int run = 0;
        folder = ScratchFolder("frame" + std::to_string(++run));
        window = OpenMainWindow();
        ASSERT_NE(window, nullptr);
        // The setting took: the window's frame is thicker than the one the layouts assume.
        const FrameSize frame = WindowFrame(window);
        ASSERT_EQ(frame.height, kDrawnFrameHeight + kTallerCaption);
        ASSERT_EQ(frame.width, kDrawnFrameWidth);
    }
    void TearDown() override {
        CloseMainWindow(window);
        FileList.clear();
        CurrentFile.clear();
        if (changed) SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof saved, &saved, 0);
    }
    std::string Picture(const std::string& name, int width, int height) {
        WriteBmp32(folder + name, width, height,
                   GreyPicture(width, height, [](int x, int y) { return x * 5 + y * 3; }));
        return folder + name;
    }
    NONCLIENTMETRICSW saved{};
    bool changed = false;
    std::string folder;
    HWND window = nullptr;
};

TEST_F(ThickFrame, TheFirstWindowAndAPictureKeepTheirClientArea) {
    EXPECT_EQ(ClientSize(window).cx, 400);
    EXPECT_EQ(ClientSize(window).cy, 272);
    ExpectControlsWithinClient(window);

    // The pictures in turn: the status line where the drawn frame puts it (and the result
    // view, where given), and the window's size with the drawn frame.
    struct At {
        int x, y, w, h;
    };
    struct Case {
        const char* name;
        int width, height;
        At resultView; // none given: not checked
        At status;
        SIZE outer;
    };
    const Case cases[] = {
        {"small.bmp", 100, 50, {108, 50, 102, 52}, {25, 104, 371, 20}, {404, 158}},
        {"wide.bmp", 300, 200, {}, {25, 254, 579, 20}, {616, 308}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropOne(window, Picture(c.name, c.width, c.height));
        ASSERT_NE(SourceImage, nullptr);
        const At& v = c.resultView;
        if (v.w > 0) ExpectAt(GetDlgItem(window, IDC_RESULT_VIEW), v.x, v.y, v.w, v.h);
        ExpectAt(GetDlgItem(window, IDC_STATUS), c.status.x, c.status.y, c.status.w, c.status.h);
        ExpectClient(window, c.outer.cx, c.outer.cy);
        ExpectControlsWithinClient(window);
    }
}

TEST_F(ThickFrame, TheBatchLayoutKeepsItsClientArea) {
    SendMessageW(window, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({folder + "a.png", folder + "b.png"})), 0);
    PumpUntilIdle();
    ASSERT_EQ(GetDlgItem(window, IDC_RESULT_VIEW), nullptr);
    ExpectAt(GetDlgItem(window, IDC_STATUS), 25, 32, 373, 20);
    ExpectClient(window, 404, 86);
    ExpectControlsWithinClient(window);
}

// A picture larger than the screen: the window is capped to the work area with its frame,
// and the views, help button and status line stay within its client area.
TEST_F(ThickFrame, APictureLargerThanTheScreenIsCappedWithTheFrame) {
    DropOne(window, Picture("large.bmp", 2000, 1500));
    ASSERT_NE(SourceImage, nullptr);
    RECT outer;
    GetWindowRect(window, &outer);
    const Rect work = WorkAreaOf(window);
    EXPECT_LE(outer.right - outer.left, work.w);
    EXPECT_LE(outer.bottom - outer.top, work.h);
    ExpectControlsWithinClient(window);
    const RECT status = RectInParent(GetDlgItem(window, IDC_STATUS));
    EXPECT_EQ(ClientSize(window).cy, status.bottom + 9);
}

TEST_F(ThickFrame, TheHelpWindowKeepsItsClientArea) {
    EXPECT_TRUE(CheckHelpWindow(window, [](HWND help) {
        EXPECT_EQ(ClientSize(help).cx, 400);
        EXPECT_EQ(ClientSize(help).cy, 272);
        ExpectControlsWithinClient(help);
    }));
}

} // namespace
