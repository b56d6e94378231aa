/*
 * Drives the main window through messages and compares what its controls report with the designed
 * look and behaviour. A message is sent when its effect is needed at once, and posted and then
 * pumped when it has to pass through the message loop, as key presses do. Start modes are taken
 * from the queue before the window handles them, so the file names in those tests need not exist.
 * The file list and the keyboard state outlive a test and are put back. The last test opens no
 * main window: it nests two modal runs and checks their end codes.
 */
#include "tests/win/harness.h"

#include "app/state.h"
#include "win/canvas.h"
#include "core/ids.h"
#include "win/dialog.h"
#include "win/tooltip.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

// The position is relative to the parent window. The style holds just the control's own low 16
// bits and WS_TABSTOP; the bits common to the controls are checked separately.
struct Expected {
    int id;
    const char* cls;
    const char* text;
    int x, y, w, h;
    DWORD style;
};

// The window's controls as the user sees them, in creation (tab) order.
const Expected kControls[] = {
    {IDC_LOAD, "Button", "Load image", 4, 6, 75, 21, WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_PASTE, "Button", "", 79, 6, 21, 21, WS_TABSTOP | BS_ICON},
    {IDC_THRESHOLD, "msctls_trackbar32", "", 104, 8, 96, 20,
     WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS},
    {IDC_THRESHOLD_LABEL, "Static", "b&&w threshold: 128", 202, 8, 96, 20, SS_LEFT | SS_NOTIFY},
    {IDC_SAVE, "Button", "Save as bitmap", 300, 6, 96, 21, WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_HELP, "Button", "", 4, 249, 19, 19, WS_TABSTOP | BS_ICON},
    {IDC_STATUS, "Static", " Ready", 25, 249, 373, 20, SS_LEFT | SS_CENTERIMAGE | SS_SUNKEN},
    {IDC_SOURCE_CAPTION, "Static", "original", 4, 34, 195, 16, SS_CENTER | SS_SUNKEN},
    {IDC_SOURCE_VIEW, "Static", "original", 4, 50, 195, 195, SS_OWNERDRAW | SS_SUNKEN},
    {IDC_RESULT_CAPTION, "Static", "1 bpp", 201, 34, 195, 16, SS_CENTER | SS_SUNKEN},
    {IDC_RESULT_VIEW, "Static", "1 bpp", 201, 50, 195, 195, SS_OWNERDRAW | SS_NOTIFY | SS_SUNKEN},
};

class MainWindowTest : public testing::Test {
  protected:
    // Runs after a failed ASSERT too, so a test that stops early still loses its window. FileList
    // is global, and a list left in it would reach the next test.
    void TearDown() override {
        CloseMainWindow(window);
        FileList.clear();
    }
    // A test that closes its window itself sets this back to null, so that TearDown does not get a
    // stale handle.
    HWND window = nullptr;
};

TEST_F(MainWindowTest, WindowAndControlsAsDesigned) {
    window = OpenMainWindow();
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, 400);
    EXPECT_EQ(client.cy, 272);
    EXPECT_EQ(TextOf(window), "Convert to 1bpp bitmap (v0.1)");
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    // Compared with the whole value, not with zero, because WS_CAPTION is two bits (WS_BORDER and
    // WS_DLGFRAME) and either one alone would pass a nonzero test.
    for (DWORD bit : {DWORD{WS_POPUP}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{WS_MINIMIZEBOX}})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    EXPECT_TRUE(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    EXPECT_TRUE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_GE(outer.left, 0);
    EXPECT_GE(outer.top, 0);

    // Creation order is the order of the child list.
    HWND child = GetWindow(window, GW_CHILD);
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.id);
        // Ends the test when the window has fewer children than the table, before a null handle is
        // queried.
        ASSERT_TRUE(child);
        EXPECT_EQ(GetDlgCtrlID(child), e.id);
        EXPECT_EQ(ClassOf(child), e.cls);
        // This is the raw text: the static control draws the doubled ampersand of the threshold
        // label as a single one.
        EXPECT_EQ(TextOf(child), e.text);
        const RECT r = RectInParent(child);
        EXPECT_EQ(r.left, e.x);
        EXPECT_EQ(r.top, e.y);
        EXPECT_EQ(r.right - r.left, e.w);
        EXPECT_EQ(r.bottom - r.top, e.h);
        const DWORD s = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        // The high word holds the general window styles. WS_TABSTOP is left to the next check, and
        // WS_DISABLED is masked because Save starts disabled, which the end of this test checks.
        EXPECT_EQ(s & 0xFFFF0000u & ~WS_TABSTOP & ~WS_GROUP & ~WS_DISABLED, WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(s & (0xFFFFu | WS_TABSTOP), e.style);
        // The system adds the static edge that SS_SUNKEN draws; nothing else is set.
        const LONG_PTR implied = (s & SS_SUNKEN) ? WS_EX_STATICEDGE : 0;
        EXPECT_EQ(GetWindowLongPtrW(child, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY & ~implied, 0);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 255);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 128);
    for (int id : {IDC_PASTE, IDC_HELP}) {
        const HICON icon =
            reinterpret_cast<HICON>(SendDlgItemMessageW(window, id, BM_GETIMAGE, IMAGE_ICON, 0));
        ASSERT_TRUE(icon) << id;
        EXPECT_EQ(IconSize(icon).cx, 16) << id;
    }
    // Nothing loaded: Save is disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_SAVE)));
}

// Both empty views: 193 x 193 canvases with a white diagonal cross-hatch on button face.
TEST_F(MainWindowTest, EmptyViewsAreCrossHatched) {
    window = OpenMainWindow();
    const uint32_t face = GetSysColor(COLOR_BTNFACE);
    // GetSysColor returns 0x00BBGGRR while canvas pixels are 0x00RRGGBB, so red and blue change
    // places: 0x00C8D0D4 becomes 0xD4D0C8.
    const uint32_t faceRgb = (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF);
    for (int id : {IDC_SOURCE_VIEW, IDC_RESULT_VIEW}) {
        SCOPED_TRACE(id);
        int w = 0, h = 0;
        const std::vector<uint32_t> px = CanvasPixels(GetDlgItem(window, id), w, h);
        // The view is 195 pixels wide and its static edge takes one on each side, which leaves
        // 193. The size must be right before the loops index by it.
        ASSERT_EQ(w, 193);
        ASSERT_EQ(h, 193);
        size_t white = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = px[y * w + x];
                // An ASSERT, so that a wrong pattern reports its first pixel and not up to 37249
                // of them.
                ASSERT_TRUE(p == 0xFFFFFF || p == faceRgb) << x << "," << y;
                if (p == 0xFFFFFF) ++white;
                // The pattern repeats every 8 pixels and is symmetric along both diagonals.
                if (x + 8 < w) {
                    // The bound keeps the comparison inside the row: the last x tested is 184,
                    // against 192. Beyond that the index would run on into the next row.
                    ASSERT_EQ(p, px[y * w + x + 8]);
                }
                if (y + 8 < h) {
                    ASSERT_EQ(p, px[(y + 8) * w + x]);
                }
            }
        // Two crossing diagonals in each 8 x 8 cell: 15 or 16 of 64 pixels, depending on
        // whether they share a pixel where they cross.
        EXPECT_NEAR(static_cast<double>(white) / (w * h), 15.5 / 64, 0.6 / 64);
    }
}

TEST_F(MainWindowTest, EscapeAndEnterLeaveTheWindowOpen) {
    window = OpenMainWindow();
    SetFocus(GetDlgItem(window, IDC_THRESHOLD));
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        HWND focus = GetFocus();
        // Posted, because dialog key handling, which turns Escape and Enter into IDCANCEL and
        // IDOK, works on messages fetched from the queue. GetFocus can return null, and then the
        // window itself gets the key.
        PostMessageW(focus ? focus : window, WM_KEYDOWN, key, 0);
        // The two top bits of lParam say that the key was down before and is now being released,
        // as in a real WM_KEYUP.
        PostMessageW(focus ? focus : window, WM_KEYUP, key, 0xC0000000);
        PumpUntilIdle(50);
        EXPECT_TRUE(IsWindow(window)) << key;
    }
    // The same two commands go straight to the window, so its handling of them is tested even if
    // no key was translated.
    SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    PumpUntilIdle();
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(MainWindowTest, CloseBoxEndsTheWindow) {
    window = OpenMainWindow();
    // SC_CLOSE is the command the close box issues; its default handling sends WM_CLOSE.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpUntilIdle(50);
    EXPECT_FALSE(IsWindow(window));
}

std::vector<WPARAM> g_commands;
// A WH_CALLWNDPROC hook sees sent messages before their window procedure does, but not posted ones
// as they are fetched. Accelerators send their WM_COMMAND, so it shows up here. The structure
// behind lp is read only once the code is HC_ACTION.
LRESULT CALLBACK CommandSpy(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->message == WM_COMMAND && m->hwnd == MainWindow)
        g_commands.push_back(m->wParam);
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(MainWindowTest, CtrlCReachesCopyWhateverHasTheFocus) {
    window = OpenMainWindow();
    // No module handle is needed, as the hook procedure is in this process and watches just the
    // current thread.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CommandSpy, nullptr, GetCurrentThreadId());
    BYTE keys[256];
    GetKeyboardState(keys);
    // A posted WM_KEYDOWN does not change the key state that accelerator translation reads, so
    // Control is marked as held by hand; 0x80 is the "down" bit.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    for (int id : {IDC_THRESHOLD, IDC_LOAD, IDC_SAVE}) {
        g_commands.clear();
        HWND target = GetDlgItem(window, id);
        SetFocus(target);
        PostMessageW(target, WM_KEYDOWN, 'C', 0);
        PumpUntilIdle(20);
        ASSERT_EQ(g_commands.size(), 1u) << id;
        // A high word of 1 marks a command that came from an accelerator; a menu would give 0.
        EXPECT_EQ(g_commands[0], MAKEWPARAM(IDC_COPY, 1)) << id;
    }
    // The key table belongs to the thread, so Control left down would affect the tests that
    // follow.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    UnhookWindowsHookEx(hook);
}

// The message the window posted to itself, taken from the queue before it is handled.
UINT TakePostedMode(HWND window) {
    MSG m;
    // The filter takes a range of message numbers, so WM_BATCH_FILES has to lie between these two
    // to be found. PM_REMOVE keeps the window from acting on the message; 0 means that none was
    // waiting.
    return PeekMessageW(&m, window, WM_LOAD_FILE, WM_PASTE_IMAGE, PM_REMOVE) ? m.message : 0;
}

TEST_F(MainWindowTest, DropsReplaceFileListAndChooseTheMode) {
    window = OpenMainWindow("old.png\rother.png\r", false);
    // Takes the start message for the two old names out of the queue, so that the next one found
    // can only come from the drop.
    EXPECT_EQ(TakePostedMode(window), WM_BATCH_FILES);
    const std::vector<std::string> three = {"C:\\pics\\a.png", "C:\\pics\\b c.png",
                                            "C:\\pics\\d.jpg"};
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(three)), 0);
    // The old names are gone, and each new one ends with a carriage return, the last included. A
    // name with a space needs no quotes.
    EXPECT_EQ(FileList, "C:\\pics\\a.png\rC:\\pics\\b c.png\rC:\\pics\\d.jpg\r");
    EXPECT_EQ(TakePostedMode(window), WM_BATCH_FILES);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"C:\\one.png"})), 0);
    EXPECT_EQ(FileList, "C:\\one.png\r");
    EXPECT_EQ(TakePostedMode(window), WM_LOAD_FILE);
}

TEST_F(MainWindowTest, StartActionsArePosted) {
    const std::pair<const char*, UINT> cases[] = {{"", 0},
                                                  {"a.png\r", WM_LOAD_FILE},
                                                  {"CLIPBOARD\r", WM_PASTE_IMAGE},
                                                  {"a.png\rb.png\r", WM_BATCH_FILES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // With false the start message is still in the queue when the window is returned, where
        // TakePostedMode can find it.
        window = OpenMainWindow(c.first, false);
        EXPECT_EQ(TakePostedMode(window), c.second);
        EXPECT_FALSE(IsIconic(window));
        CloseMainWindow(window);
    }
    window = nullptr;
}

TEST_F(MainWindowTest, TooltipReplacesAndBreaksLines) {
    window = OpenMainWindow();
    HWND view = GetDlgItem(window, IDC_RESULT_VIEW);
    HWND tip = GetTooltipWindow(nullptr);
    ASSERT_TRUE(tip);
    auto textOf = [&](HWND control) {
        char buffer[512] = {};
        TOOLINFOA info{};
        // The size of the structure without its last member, lpReserved, which older versions of
        // the common controls accept as well.
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.hwnd = GetParent(control);
        // The tool is looked up by its parent window and the control's handle as its id; both must
        // match those it was registered with.
        info.uId = reinterpret_cast<UINT_PTR>(control);
        info.lpszText = buffer;
        SendMessageA(tip, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&info));
        return std::string(buffer);
    };
    EXPECT_EQ(textOf(view),
              "Ctrl+C: copy 1-bpp bitmap to clipboard\rRight-click for dithering, invert, auto");
    const LRESULT before = SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
    EXPECT_TRUE(SetTooltip(view, "first|second"));
    EXPECT_EQ(textOf(view), "first\rsecond");
    EXPECT_TRUE(SetTooltip(view, "again"));
    EXPECT_EQ(textOf(view), "again");
    // An unchanged count shows that new text replaced the old on the same tool and did not add a
    // second one for the view.
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), before);
}

TEST_F(MainWindowTest, SliderLabelFollowsWithoutAPicture) {
    window = OpenMainWindow();
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    SendMessageW(slider, TBM_SETPOS, TRUE, 77);
    // TBM_SETPOS moves the thumb without telling the parent, so the notification a drag would
    // cause is sent by hand.
    SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 77),
                 reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_THRESHOLD_LABEL)), "b&&w threshold: 77");
    // A click on the label puts the threshold back to 128, in both the slider and the text.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_THRESHOLD_LABEL, STN_CLICKED), 0);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 128);
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_THRESHOLD_LABEL)), "b&&w threshold: 128");
}

// The icons the paste and help buttons show go with the window, those of a DPI change too.
TEST_F(MainWindowTest, ButtonIconsGoWithTheWindow) {
    window = OpenMainWindow();
    auto icons = [&] {
        std::vector<HICON> shown;
        for (int id : {IDC_PASTE, IDC_HELP})
            shown.push_back(reinterpret_cast<HICON>(
                SendDlgItemMessageW(window, id, BM_GETIMAGE, IMAGE_ICON, 0)));
        return shown;
    };
    const std::vector<HICON> first = icons();
    RECT suggested;
    GetWindowRect(window, &suggested);
    // 144 is 150 % of the standard 96 DPI. lParam must point to a suggested rectangle; the current
    // one is passed.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    PumpUntilIdle();
    const std::vector<HICON> second = icons();
    ICONINFO info{};
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(second[i]);
        // GetIconInfo serves as a test of whether a handle is still alive. On success it creates
        // two bitmaps that the caller must delete, or the test itself would leak them.
        ASSERT_TRUE(GetIconInfo(second[i], &info));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        EXPECT_FALSE(GetIconInfo(first[i], &info)); // replaced, released
    }
    // Closed here and not in TearDown, because the icons can be checked for release only once the
    // window is gone.
    CloseMainWindow(window);
    window = nullptr;
    for (HICON icon : second) EXPECT_FALSE(GetIconInfo(icon, &info));
}

// Runs nested in one another: each returns the code it was ended with, 0 when it went
// without one (destroyed with its owner, or by DestroyWindow).
enum : UINT { kStartInner = WM_APP + 1, kInnerStarted = WM_APP + 2 };
HWND g_outer = nullptr, g_inner = nullptr;
int g_innerCode = -1;
bool g_endOuterFromInner = false;

INT_PTR InnerProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    // Posting puts off the end until WM_INITDIALOG has returned and the message is fetched from
    // the queue.
    if (msg == WM_INITDIALOG) PostMessageW(dialog, kInnerStarted, 0, 0);
    if (msg == kInnerStarted) {
        if (g_endOuterFromInner)
            EndDialogRun(g_outer, 7); // takes the inner dialog with it
        else
            EndDialogRun(dialog, 5);
    }
    return 0;
}

INT_PTR OuterProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg == kStartInner) {
        // The outer dialog owns the inner one, so destroying the outer destroys both.
        g_inner = CreateTemplateDialog(dialog, WS_POPUP | WS_CAPTION, 0, 60, 40);
        g_innerCode = RunModalDialog(g_inner, InnerProc);
        // The inner run may have ended the outer dialog already; then there is nothing left to
        // destroy.
        if (IsWindow(dialog)) DestroyWindow(dialog); // gone without an end code
    }
    return 0;
}

TEST(DialogRun, EachRunEndsWithItsOwnCode) {
    StartTestServices();
    struct Case {
        bool endOuterFromInner;
        int inner, outer;
    };
    // With true, the inner dialog ends the outer run with 7 and goes down with its owner, so its
    // own run returns 0. With false, it ends itself with 5, and OuterProc then destroys the outer
    // dialog without a code, which gives 0.
    for (const Case& c : {Case{true, 0, 7}, Case{false, 5, 0}}) {
        SCOPED_TRACE(c.endOuterFromInner);
        g_endOuterFromInner = c.endOuterFromInner;
        // No case expects -1, so an inner run that did not take place shows up as a failure.
        g_innerCode = -1;
        g_outer = CreateTemplateDialog(nullptr, WS_POPUP | WS_CAPTION, 0, 100, 60);
        ASSERT_TRUE(g_outer);
        // Waits in the queue until the outer run fetches it, so that the inner run starts nested
        // inside the outer one.
        PostMessageW(g_outer, kStartInner, 0, 0);
        EXPECT_EQ(RunModalDialog(g_outer, OuterProc), c.outer);
        EXPECT_EQ(g_innerCode, c.inner);
        EXPECT_FALSE(IsWindow(g_inner));
    }
}

} // namespace
